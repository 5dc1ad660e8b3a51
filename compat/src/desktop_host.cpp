#include "desktop_host.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "compat/module.h"

namespace compat {
namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The plug-in's file: beside the module that holds this copy of the host.
std::string PluginPath() {
  const std::string module = ModulePathOf(reinterpret_cast<const void*>(&PluginPath));
  const std::size_t slash = module.rfind('/');
  return (slash == std::string::npos ? std::string(".") : module.substr(0, slash)) + "/" + kDesktopHostLibrary;
}

// Loads the plug-in and asks it for its host. The library is never unloaded:
// a toolkit keeps threads and handlers that outlive any unloading.
DialogHostPlugin* LoadPlugin() {
  const std::string path = PluginPath();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "dialogs: the desktop host is not available (%s); dialogs fall back to the terminal\n",
                 dlerror());
    return nullptr;
  }
  auto entry = reinterpret_cast<DialogHostPluginEntry>(dlsym(library, kDialogHostPluginEntry));
  DialogHostPlugin* plugin = entry != nullptr ? entry(kDialogHostPluginVersion) : nullptr;
  if (plugin == nullptr) {
    std::fprintf(stderr, "dialogs: %s cannot show dialogs on this display; dialogs fall back to the terminal\n",
                 path.c_str());
  }
  return plugin;
}

}  // namespace

bool DisplayPresent() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }

std::unique_ptr<DesktopHost> DesktopHost::Open() {
  // Tried once per module copy: a missing library stays missing for the process.
  static DialogHostPlugin* const plugin = LoadPlugin();
  return plugin != nullptr ? std::make_unique<DesktopHost>(*plugin) : nullptr;
}

void DesktopHost::Run(ModalDialog& dialog, WindowHandle parent) { plugin_.RunDialog(dialog, parent); }

UserAction DesktopHost::Ask(const BoxRequest& box, WindowHandle owner) {
  return ActionOfButton(plugin_.MessageBox(owner, box.text, box.caption, box.type));
}

Chosen DesktopHost::ChooseFile(const FileChooserRequest& request) {
  std::optional<FileChoice> choice = plugin_.ChooseFile(request);
  if (!choice) return {UserAction::kCancel, {}};
  return {UserAction::kChosen, std::move(*choice)};
}

Chosen DesktopHost::ChooseFolder(const FolderChooserRequest& request) {
  std::optional<std::string> folder = plugin_.ChooseFolder(request);
  if (!folder) return {UserAction::kCancel, {}};
  return {UserAction::kChosen, {std::move(*folder), 1}};
}

}  // namespace compat
