// The host of the control library's hooks (compat/control_library.h).
#pragma once

#include <memory>

#include "compat/control_library.h"
#include "dialog_hosts.h"

namespace compat {

class ControlLibraryHost final : public DialogHost {
 public:
  // The host when a loaded module supplies the hook the request needs; null otherwise.
  static std::unique_ptr<ControlLibraryHost> Find(HostRequest request);

  void Run(ModalDialog& dialog, WindowHandle parent) override;
  UserAction Ask(const BoxRequest& box, WindowHandle owner) override;
  // The hooks show no choosers: these are never asked.
  Chosen ChooseFile(const FileChooserRequest&) override { return {}; }
  Chosen ChooseFolder(const FolderChooserRequest&) override { return {}; }

 private:
  ShowDialogHook showDialog_ = nullptr;
  MessageBoxHook messageBox_ = nullptr;
};

}  // namespace compat
