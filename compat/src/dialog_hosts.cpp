#include "dialog_hosts.h"

#include "compat/dialog_script.h"
#include "script_file.h"
#include "scripted_host.h"
#include "terminal_host.h"

namespace compat {

std::unique_ptr<DialogHost> ChooseDialogHost() {
  if (std::optional<std::string> script = FileNamedBy(kDialogScriptVariable)) {
    return std::make_unique<ScriptedHost>(std::move(*script));
  }
  // The desktop host goes here, ahead of the terminal: a library of its own,
  // loaded only when a display is present, so that no module links the toolkit.
  return TerminalHost::Open();
}

}  // namespace compat
