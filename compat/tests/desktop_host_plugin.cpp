// A desktop host library as the dialog host loads it, without a toolkit: it
// "shows" each dialog by pressing its default button, answers every box with
// OK and every chooser with a path made of its title. It stands in for the
// toolkit's library so that the loading and the hand-over can be tested on a
// machine without one.
#include <string>

#include "compat/dialog_host_plugin.h"

namespace {

class PressingDefaultButtons final : public compat::DialogHostPlugin {
 public:
  void RunDialog(compat::HostedDialog& dialog, compat::WindowHandle) override {
    if (!dialog.Start()) return;
    const auto& controls = dialog.Template().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].kind == compat::ControlKind::kDefaultButton) dialog.Click(static_cast<int>(i));
    }
  }
  int MessageBox(compat::WindowHandle, std::string_view, std::string_view, unsigned) override { return compat::kIdOk; }
  std::optional<compat::FileChoice> ChooseFile(const compat::FileChooserRequest& request) override {
    return compat::FileChoice{"/desktop/" + request.title, request.filterIndex};
  }
  std::optional<std::string> ChooseFolder(const compat::FolderChooserRequest& request) override {
    return "/desktop/" + request.title;
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) compat::DialogHostPlugin* TavoDialogHostPlugin(int version) {
  static PressingDefaultButtons plugin;
  return version == compat::kDialogHostPluginVersion ? &plugin : nullptr;
}
