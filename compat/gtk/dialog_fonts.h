// Dialog fonts on GTK: the base units that turn dialog units into pixels,
// text widths, and the CSS that gives a window or a control its font.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <string_view>

#include "compat/dialog_template.h"

namespace gtkhost {

struct FontDescriptionFree {
  void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

// The font as Pango finds it: a face the system lacks ("MS Shell Dlg") is
// replaced by the desktop's sans-serif face, at the same point size.
FontDescription DescriptionOf(const compat::DialogFont& font);

// The base units of the font as Windows measures them (GdiGetCharDimensions):
// the average width of the 52 Latin letters, rounded, and the font's height.
compat::DialogBaseUnits BaseUnitsOf(GtkWidget* widget, const compat::DialogFont& font);

// The width in pixels of UTF-8 text in the font, on the widget's screen.
int TextWidthOf(GtkWidget* widget, const compat::DialogFont& font, std::string_view utf8);

// A style sheet that gives the styled widget the font; its children inherit it.
std::string FontCssOf(const compat::DialogFont& font);

}  // namespace gtkhost
