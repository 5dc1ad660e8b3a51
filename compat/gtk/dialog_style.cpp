#include "dialog_style.h"

#include <gtk/gtk.h>

#include "gobject_ptr.h"

namespace gtkhost {
namespace {

// The theme's minimum heights and paddings are larger than a control of a
// template (an edit of 12 dialog units is about 20 pixels high); without
// these the controls would outgrow their places and overlap.
constexpr const char* kDialogCss = R"css(
window.tavo-dialog button { min-height: 0; min-width: 0; padding: 0 6px; }
window.tavo-dialog entry { min-height: 0; padding: 0 4px; }
window.tavo-dialog checkbutton, window.tavo-dialog radiobutton { min-height: 0; padding: 0; }
window.tavo-dialog check, window.tavo-dialog radio { margin: 0 4px 0 0; }
window.tavo-dialog treeview { padding: 0 2px; }
)css";

}  // namespace

void InstallDialogStyle() {
  GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), kDialogCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace gtkhost
