// The dialog windows this library shows. A procedure hands its dialog's
// handle back as the owner of what it shows next; any other handle (one the
// library did not make, or one of a dialog already closed) means no owner.
#pragma once

#include <gtk/gtk.h>

#include "compat/dialog_host.h"
#include "compat/resources.h"

namespace gtkhost {

void RegisterWindow(GtkWindow* window, compat::LanguageId language);
void ForgetWindow(GtkWindow* window);

// The window of the handle when it is one of ours; null otherwise.
GtkWindow* OwnWindow(compat::WindowHandle handle);

// The language of the owner's dialog, in which a box or chooser over it speaks;
// without such an owner, the language of the user's locale (LC_ALL,
// LC_MESSAGES, LANG), as Windows speaks in the language of its own interface.
compat::LanguageId LanguageOfOwner(compat::WindowHandle owner);

}  // namespace gtkhost
