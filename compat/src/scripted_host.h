// The host that plays the user's part from a script (compat/dialog_script.h).
#pragma once

#include <string>

#include "dialog_hosts.h"

namespace compat {

class ScriptedHost final : public DialogHost {
 public:
  explicit ScriptedHost(std::string scriptPath) : scriptPath_(std::move(scriptPath)) {}

  UserAction Run(ModalDialog& dialog, DialogProcedure& procedure) override;
  UserAction Ask(const BoxRequest& box) override;

 private:
  // The first queued action, taken out of the script; kNone when none is queued.
  UserInput TakeInput() const;

  std::string scriptPath_;
};

}  // namespace compat
