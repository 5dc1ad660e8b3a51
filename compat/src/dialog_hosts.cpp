/*
 * Picks the host that will show one dialog, message box or chooser. When the host variable holds a
 * non-empty name, only that host is tried, and an unknown name or an unavailable host gives null.
 * Otherwise the order is a queued script, then the control-library hooks, then a desktop host when
 * a display is present, and last the terminal host.
 */
#include "dialog_hosts.h"

#include <cstdlib>
#include <string_view>

#include "compat/dialog_script.h"
#include "control_library_host.h"
#include "desktop_host.h"
#include "script_file.h"
#include "scripted_host.h"
#include "terminal_host.h"

namespace compat {
namespace {

std::unique_ptr<DialogHost> ScriptedHostIfQueued() {
  if (std::optional<std::string> script = FileNamedBy(kDialogScriptVariable)) {
    return std::make_unique<ScriptedHost>(std::move(*script));
  }
  return nullptr;
}

std::unique_ptr<DialogHost> HooksHost(HostRequest request, ControlLibrary hooks) {
  // Hooks serve only when the caller asks for them, and never for choosers.
  if (hooks != ControlLibrary::kUse || request == HostRequest::kChooser) return nullptr;
  return ControlLibraryHost::Find(request);
}

// The host that TAVO_DIALOG_HOST names, or nothing (cancel) when it cannot be had.
std::unique_ptr<DialogHost> ForcedHost(std::string_view name, HostRequest request, ControlLibrary hooks) {
  if (name == kHostScript) return ScriptedHostIfQueued();
  if (name == kHostHooks) return HooksHost(request, hooks);
  if (name == kHostDesktop) return DesktopHost::Open();
  if (name == kHostTerminal) return TerminalHost::Open();
  return nullptr;
}

}  // namespace

std::unique_ptr<DialogHost> ChooseDialogHost(HostRequest request, ControlLibrary hooks) {
  const char* forced = std::getenv(kDialogHostVariable);
  // An empty value counts as unset, so the usual order applies.
  if (forced != nullptr && *forced != '\0') return ForcedHost(forced, request, hooks);
  // Any other name falls through to null, which callers take as no answer.
  if (auto host = ScriptedHostIfQueued()) return host;
  if (auto host = HooksHost(request, hooks)) return host;
  if (DisplayPresent()) {
    if (auto host = DesktopHost::Open()) return host;
  }
  return TerminalHost::Open();
}

}  // namespace compat
