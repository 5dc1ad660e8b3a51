/*
 * Plays the user's part for dialogs, message boxes and choosers from a script file. Each query
 * takes the next line through Take, which removes the line from the file and parses it. Run
 * applies step verbs until the dialog ends. An answer verb first fills the first edit with the
 * action's text and then presses its button.
 */
#include "scripted_host.h"

#include "script_file.h"

namespace compat {

void ScriptedHost::Run(ModalDialog& dialog, WindowHandle) {
  if (!dialog.Start()) return;
  while (!dialog.Ended()) {
    const ScriptAction action = Take();
    // Any line that is not a step ends the loop; an unknown or choose line returns and leaves the
    // dialog as it is.
    if (ApplyStep(dialog, action)) continue;
    if (action.Answer() != UserAction::kNone) {
      if (action.text) dialog.FillFirstEdit(*action.text);
      dialog.SendCommand(CommandOf(action.Answer()), WordOf(action.Answer()));
    }
    return;
  }
}

bool ScriptedHost::ApplyStep(ModalDialog& dialog, const ScriptAction& action) {
  const int index = dialog.IndexOf(action.control);
  switch (action.verb) {
    case ScriptVerb::kType:
      // ParseScriptAction only returns kType with text set, so the dereference holds.
      dialog.Type(index, *action.text);
      return true;
    case ScriptVerb::kSelect:
      dialog.Select(index, action.item);
      return true;
    case ScriptVerb::kDoubleClick:
      dialog.DoubleClick(index, action.item);
      return true;
    case ScriptVerb::kClick:
      dialog.Click(index);
      return true;
    case ScriptVerb::kClose:
      dialog.Close();
      return true;
    default:
      return false;
  }
}

UserAction ScriptedHost::Ask(const BoxRequest&, WindowHandle) { return Take().Answer(); }

Chosen ScriptedHost::ChooseFile(const FileChooserRequest& request) { return TakeChoice(request.filterIndex); }

Chosen ScriptedHost::ChooseFolder(const FolderChooserRequest&) { return TakeChoice(1); }

Chosen ScriptedHost::TakeChoice(int filterIndex) const {
  const ScriptAction action = Take();
  if (action.verb != ScriptVerb::kChoose)
    return {action.Answer() == UserAction::kCancel ? UserAction::kCancel : UserAction::kNone, {}};
  // An index from choose-filter overrides the request's filter. A "cancel" line cancels, and any
  // other line that is not a choice gives kNone.
  return {UserAction::kChosen, {*action.text, action.filterIndex != 0 ? action.filterIndex : filterIndex}};
}

ScriptAction ScriptedHost::Take() const {
  std::optional<std::string> line = TakeFirstLine(scriptPath_);
  if (!line) return {};
  ScriptAction action = ParseScriptAction(*line);
  // The raw line is wiped once parsed; the action wipes its own text when it ends.
  WipeText(*line);
  return action;
}

}  // namespace compat
