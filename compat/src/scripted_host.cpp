#include "scripted_host.h"

#include "script_file.h"

namespace compat {

UserAction ScriptedHost::Run(ModalDialog& dialog, DialogProcedure& procedure) {
  return DriveDialog(dialog, procedure, [this](const ModalDialog&) { return TakeInput(); });
}

UserAction ScriptedHost::Ask(const BoxRequest&) { return TakeInput().action; }

UserInput ScriptedHost::TakeInput() const {
  std::optional<std::string> line = TakeFirstLine(scriptPath_);
  if (!line) return {};
  UserInput input = ParseScriptLine(*line);
  WipeText(*line);
  return input;
}

}  // namespace compat
