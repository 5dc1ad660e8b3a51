// A dialog host built as a library of its own and loaded at run time: the
// desktop host, so that no module links the toolkit and a process without a
// display never loads it.
//
// The library lies beside the module that shows the dialog (all modules of an
// installation share one folder) under the name kDesktopHostLibrary. It is
// loaded (RTLD_NOW | RTLD_LOCAL) the first time a dialog, message box or
// chooser is shown while DISPLAY or WAYLAND_DISPLAY is set, and stays loaded.
// It exports, with C linkage,
//   compat::DialogHostPlugin* TavoDialogHostPlugin(int interfaceVersion);
// which answers null when it was built for another kDialogHostPluginVersion or
// cannot reach the display. Then, or when the library is missing, the next host
// is used, and the reason is written once to the standard error.
// The library is built in this tree with the same compiler, so the C++ types
// of these headers cross between the modules as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "compat/file_chooser.h"
#include "compat/hosted_dialog.h"

namespace compat {

inline constexpr int kDialogHostPluginVersion = 1;
inline constexpr const char* kDesktopHostLibrary = "tavo_gtk_dialogs.so";
inline constexpr const char* kDialogHostPluginEntry = "TavoDialogHostPlugin";

// The plug-in's host, which lives as long as the library is loaded. Calls come
// on the thread that shows the dialog and nest (a procedure shows a message box
// or another dialog from within a command).
class DialogHostPlugin {
 public:
  // Shows the dialog owned by parent and runs it until it ends: attaches a
  // view, calls Start (and shows nothing when it answers false), hands in the
  // user's input, detaches the view. A dialog it leaves unended is closed as
  // cancelled; one it never started ends with 0.
  virtual void RunDialog(HostedDialog& dialog, WindowHandle parent) = 0;
  // A message box of MessageBoxA's type (message_box.h); the button answered,
  // 0 when nobody answered.
  virtual int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption, unsigned type) = 0;
  virtual std::optional<FileChoice> ChooseFile(const FileChooserRequest& request) = 0;
  virtual std::optional<std::string> ChooseFolder(const FolderChooserRequest& request) = 0;

 protected:
  ~DialogHostPlugin() = default;
};

using DialogHostPluginEntry = DialogHostPlugin* (*)(int interfaceVersion);

}  // namespace compat
