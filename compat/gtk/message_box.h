// Message boxes on GTK: MessageBoxA's text, caption, icon and buttons.
#pragma once

#include <gtk/gtk.h>

#include <string_view>

#include "compat/resources.h"

namespace gtkhost {

// Shows the box modally over owner (one of this library's windows, or null)
// with the buttons labelled in language, and returns the button pressed
// (kIdOk, kIdCancel, kIdYes, kIdNo); 0 when the box was closed without one.
// Texts are Windows-1251; type is MessageBoxA's (compat/message_box.h).
int RunMessageBox(GtkWindow* owner, compat::LanguageId language, std::string_view text, std::string_view caption,
                  unsigned type);

}  // namespace gtkhost
