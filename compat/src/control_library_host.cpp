#include "control_library_host.h"

#include <dlfcn.h>

#include <string>

namespace compat {
namespace {

// The export of the control library when the process has loaded it. Looked up
// anew each time rather than cached: the host application may unload it.
void* FindHook(const char* name) {
  void* library = dlopen(kControlLibraryModule, RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  void* hook = dlsym(library, name);
  // RTLD_NOLOAD counted one more reference; the application keeps its own.
  dlclose(library);
  return hook;
}

}  // namespace

std::unique_ptr<ControlLibraryHost> ControlLibraryHost::Find(HostRequest request) {
  auto host = std::make_unique<ControlLibraryHost>();
  if (request == HostRequest::kDialog) {
    host->showDialog_ = reinterpret_cast<ShowDialogHook>(FindHook(kShowDialogHook));
    if (host->showDialog_ != nullptr) return host;
  }
  if (request == HostRequest::kMessageBox) {
    host->messageBox_ = reinterpret_cast<MessageBoxHook>(FindHook(kMessageBoxHook));
    if (host->messageBox_ != nullptr) return host;
  }
  return nullptr;
}

void ControlLibraryHost::Run(ModalDialog& dialog, WindowHandle parent) {
  if (showDialog_ != nullptr) showDialog_(nullptr, &dialog.Template(), 0, parent, &dialog, 0);
}

UserAction ControlLibraryHost::Ask(const BoxRequest& box, WindowHandle owner) {
  if (messageBox_ == nullptr) return UserAction::kNone;
  const std::string text(box.text);
  const std::string caption(box.caption);
  return ActionOfButton(messageBox_(owner, text.c_str(), caption.c_str(), box.type));
}

}  // namespace compat
