// The desktop host: the plug-in library of compat/dialog_host_plugin.h.
#pragma once

#include <memory>

#include "compat/dialog_host_plugin.h"
#include "dialog_hosts.h"

namespace compat {

// Whether a display is there to show windows on (DISPLAY or WAYLAND_DISPLAY).
bool DisplayPresent();

class DesktopHost final : public DialogHost {
 public:
  // The host of the plug-in beside this module, loaded the first time; null
  // when it cannot be had (the reason is written to the standard error once).
  static std::unique_ptr<DesktopHost> Open();

  explicit DesktopHost(DialogHostPlugin& plugin) : plugin_(plugin) {}

  void Run(ModalDialog& dialog, WindowHandle parent) override;
  UserAction Ask(const BoxRequest& box, WindowHandle owner) override;
  Chosen ChooseFile(const FileChooserRequest& request) override;
  Chosen ChooseFolder(const FolderChooserRequest& request) override;

 private:
  DialogHostPlugin& plugin_;
};

}  // namespace compat
