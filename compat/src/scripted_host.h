// The host that plays the user's part from a script (compat/dialog_script.h).
#pragma once

#include <string>

#include "dialog_hosts.h"
#include "script_action.h"

namespace compat {

class ScriptedHost final : public DialogHost {
 public:
  explicit ScriptedHost(std::string scriptPath) : scriptPath_(std::move(scriptPath)) {}

  // Takes one action after another until the dialog ends or an answer
  // (ok, cancel, yes, no) was given; a line that names no action, or an empty
  // script, stops the user's part.
  void Run(ModalDialog& dialog, WindowHandle parent) override;
  UserAction Ask(const BoxRequest& box, WindowHandle owner) override;
  Chosen ChooseFile(const FileChooserRequest& request) override;
  Chosen ChooseFolder(const FolderChooserRequest& request) override;

 private:
  // The first queued action, taken out of the script; kUnknown when none is queued.
  ScriptAction Take() const;
  // Applies a step to the dialog; false when the step was an answer or no step at all.
  static bool ApplyStep(ModalDialog& dialog, const ScriptAction& action);
  Chosen TakeChoice(int filterIndex) const;

  std::string scriptPath_;
};

}  // namespace compat
