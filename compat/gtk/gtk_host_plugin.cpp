// The entry of the desktop host library (compat/dialog_host_plugin.h).
#include <gtk/gtk.h>

#include "compat/dialog_host_plugin.h"
#include "dialog_style.h"
#include "file_choosers.h"
#include "gtk_dialog_view.h"
#include "message_box.h"
#include "own_windows.h"

namespace gtkhost {
namespace {

class GtkHost final : public compat::DialogHostPlugin {
 public:
  void RunDialog(compat::HostedDialog& dialog, compat::WindowHandle parent) override {
    GtkDialogView view(dialog, OwnWindow(parent));
    view.Run();
  }

  int MessageBox(compat::WindowHandle owner, std::string_view text, std::string_view caption, unsigned type) override {
    return RunMessageBox(OwnWindow(owner), LanguageOfOwner(owner), text, caption, type);
  }

  std::optional<compat::FileChoice> ChooseFile(const compat::FileChooserRequest& request) override {
    return RunFileChooser(request, OwnWindow(request.owner), LanguageOfOwner(request.owner));
  }

  std::optional<std::string> ChooseFolder(const compat::FolderChooserRequest& request) override {
    return RunFolderChooser(request, OwnWindow(request.owner), LanguageOfOwner(request.owner));
  }
};

// Opens the display once. The process's locale stays as its program set it:
// the system formats numbers and texts in its own way, whatever the desktop's.
bool StartToolkit() {
  gtk_disable_setlocale();
  if (!gtk_init_check(nullptr, nullptr)) return false;
  InstallDialogStyle();
  return true;
}

}  // namespace
}  // namespace gtkhost

extern "C" __attribute__((visibility("default"))) compat::DialogHostPlugin* TavoDialogHostPlugin(int version) {
  if (version != compat::kDialogHostPluginVersion) return nullptr;
  static const bool started = gtkhost::StartToolkit();
  static gtkhost::GtkHost host;
  return started ? &host : nullptr;
}
