/*
 * Serves dialogs, message boxes and choosers on the controlling terminal, opened through /dev/tty.
 * Run accepts only dialogs that IsPromptDialog passes and reads one line through ReadTerminalLine.
 * It then sends OK with the typed text, or Cancel when input ends. Ask prints the box and reads up
 * to kAnswerAttempts answer lines, and the choosers read one path. Text goes out as UTF-8 and
 * typed lines come back as Windows-1251.
 */
#include "terminal_host.h"

#include <fcntl.h>

#include <algorithm>

#include "compat/text1251.h"
#include "terminal_io.h"

namespace compat {
namespace {

constexpr int kAnswerAttempts = 3;

bool IsPromptDialog(const ModalDialog& dialog) {
  const auto& controls = dialog.Template().controls;
  const bool plain = std::all_of(controls.begin(), controls.end(), [](const DialogControl& control) {
    return control.kind == ControlKind::kStatic || control.kind == ControlKind::kGroupBox ||
           control.kind == ControlKind::kEdit || control.kind == ControlKind::kButton ||
           control.kind == ControlKind::kDefaultButton;
  });
  const auto edits = std::count_if(controls.begin(), controls.end(),
                                   [](const DialogControl& control) { return control.kind == ControlKind::kEdit; });
  // Exactly one edit is required, and FirstEdit must find it. Any other control kind, such as a
  // list, rejects the dialog, and Run then returns without starting it.
  return plain && edits == 1 && dialog.FirstEdit() != kNoItem;
}

std::string Joined(const std::string& first, const std::string& second, std::string_view separator) {
  // The separator goes only between two non-empty parts: ("Login", "") gives "Login", while
  // ("Login", "Name") with ": " gives "Login: Name".
  if (first.empty() || second.empty()) return first + second;
  return first + std::string(separator) + second;
}

std::string_view HintOf(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::kOk:
      return "(Enter) ";
    case BoxButtons::kOkCancel:
      return "(Enter = OK, c = Cancel) ";
    case BoxButtons::kYesNo:
      return "(y/n) ";
  }
  // Reached only for a value outside the listed enumerators.
  return "(Enter) ";
}

std::string LowerAsciiTrimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // A non-blank exists here, so find_last_not_of cannot return npos.
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The button an answer line presses; nothing for a line that names none of the box's buttons.
std::optional<UserAction> ActionOfAnswer(BoxButtons buttons, std::string_view line) {
  const std::string word = LowerAsciiTrimmed(line);
  switch (buttons) {
    case BoxButtons::kOk:
      // An OK-only box takes any line as OK, whatever words it holds.
      return UserAction::kOk;
    case BoxButtons::kOkCancel:
      // A bare Enter counts as OK.
      if (word.empty() || word == "ok") return UserAction::kOk;
      if (word == "c" || word == "cancel") return UserAction::kCancel;
      break;
    case BoxButtons::kYesNo:
      if (word == "y" || word == "yes") return UserAction::kYes;
      if (word == "n" || word == "no") return UserAction::kNo;
      break;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<TerminalHost> TerminalHost::Open() {
  UniqueFd tty(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!tty) return nullptr;
  return std::make_unique<TerminalHost>(std::move(tty));
}

void TerminalHost::Run(ModalDialog& dialog, WindowHandle) {
  if (!IsPromptDialog(dialog) || !dialog.Start()) return;
  const UserInput input = Prompt(dialog);
  if (input.typed) dialog.FillFirstEdit(*input.typed);
  dialog.SendCommand(CommandOf(input.action), WordOf(input.action));
}

UserInput TerminalHost::Prompt(const ModalDialog& dialog) {
  const std::string question = Joined(dialog.Caption(), dialog.TextsOf({ControlKind::kStatic}, " "), ": ") + " ";
  const int edit = dialog.FirstEdit();
  // Echo goes off for a password-style edit, and also when no edit is found.
  const bool password = edit == kNoItem || (dialog.Control(edit).style & kStylePassword) != 0;
  std::optional<std::string> line = ReadTerminalLine(tty_.get(), Cp1251ToUtf8(question), !password);
  // End of input, or a prompt signal caught while waiting, becomes Cancel.
  if (!line) return UserInput(UserAction::kCancel);
  UserInput input(UserAction::kOk, Utf8ToCp1251(*line));
  // The UTF-8 copy of the typed line is wiped once it has been converted.
  WipeText(*line);
  return input;
}

UserAction TerminalHost::Ask(const BoxRequest& box, WindowHandle) {
  const std::string shown = Joined(std::string(box.caption), std::string(box.text), "\n") + "\n";
  // If the box cannot be shown, nothing is read and the answer is kNone.
  if (!WriteTerminal(tty_.get(), Cp1251ToUtf8(shown))) return UserAction::kNone;
  for (int attempt = 0; attempt < kAnswerAttempts; ++attempt) {
    const std::optional<std::string> line = ReadTerminalLine(tty_.get(), HintOf(box.buttons), true);
    if (!line) return UserAction::kNone;
    // A line that names none of the box's buttons uses up one attempt.
    if (std::optional<UserAction> action = ActionOfAnswer(box.buttons, *line)) return *action;
  }
  return UserAction::kNone;
}

Chosen TerminalHost::ChooseFile(const FileChooserRequest& request) {
  return PromptForPath(request.title, request.filterIndex);
}

Chosen TerminalHost::ChooseFolder(const FolderChooserRequest& request) { return PromptForPath(request.title, 1); }

Chosen TerminalHost::PromptForPath(const std::string& title, int filterIndex) {
  std::optional<std::string> line = ReadTerminalLine(tty_.get(), Cp1251ToUtf8(title) + ": ", true);
  // An empty line cancels, while end of input gives kNone.
  if (!line || line->empty()) return {line ? UserAction::kCancel : UserAction::kNone, {}};
  return {UserAction::kChosen, {Utf8ToCp1251(*line), filterIndex}};
}

}  // namespace compat
