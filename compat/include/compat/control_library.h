// The control library's hooks: a host application that has its own dialog
// runner supplies it by exporting these functions from a module it loaded
// before showing the system's dialogs, named "Wndkit.dll" (its file name or
// its soname). The library is never loaded here: it is looked up among the
// modules already loaded, and a missing module or export falls through to
// the next host.
#pragma once

#include <cstdint>

#include "compat/hosted_dialog.h"

namespace compat {

inline constexpr const char* kControlLibraryModule = "Wndkit.dll";
inline constexpr const char* kShowDialogHook = "WkShowDialog";
inline constexpr const char* kMessageBoxHook = "WkMessageBox";

// WkShowDialog(instance, template, 0, parent, dialog, 0): runs the dialog modally
// (HostedDialog::Start, then the user's input until it ends) and returns the
// result it ended with. instance is the program's own module, as the process's
// executable was on Windows; a dialog the hook returns from unended is closed.
using ShowDialogHook = std::intptr_t (*)(void* instance, const DialogTemplate* dialogTemplate, std::intptr_t,
                                         WindowHandle parent, HostedDialog* dialog, std::intptr_t);
// WkMessageBox(owner, text, caption, type): as MessageBoxA, texts Windows-1251;
// 0 when nobody answered.
using MessageBoxHook = int (*)(WindowHandle owner, const char* text, const char* caption, unsigned type);

}  // namespace compat
