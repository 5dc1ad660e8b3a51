// Message boxes: what stands in for MessageBoxA, shown through the dialog host
// (dialog_host.h) like any dialog.
#pragma once

#include <string_view>

#include "compat/dialog_host.h"

namespace compat {

// The buttons of a box (MB_OK, MB_OKCANCEL, MB_YESNO): the low four bits of its type.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbOkCancel = 0x1;
inline constexpr unsigned kMbYesNo = 0x4;
// Its icon (MB_ICONERROR ...): bits 4 to 7 of its type.
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;

// Shows text under caption (both Windows-1251) with the buttons and icon of
// type, owned by owner, and returns the button answered: kIdOk, kIdCancel,
// kIdYes or kIdNo. A box of any other button set is shown with OK alone.
// When nobody can answer (no host, an empty script, the end of the terminal's
// input), or the answer given is none of the box's buttons, the box gets the
// answer of a dismissed box: Cancel when it has a Cancel button, No for Yes/No
// (so that a question nobody answered is never taken as consent), OK for a lone OK.
int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption, unsigned type,
               ControlLibrary hooks = ControlLibrary::kIgnore);

}  // namespace compat
