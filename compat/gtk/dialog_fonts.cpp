/*
 * Measures dialog fonts with Pango on a widget's context and writes them out as CSS. DescriptionOf
 * is the shared step: PixelWidthOf lays text out in that font, and BaseUnitsOf takes the font's
 * ascent and descent from the same context.
 */
#include "dialog_fonts.h"

#include "gobject_ptr.h"

namespace gtkhost {
namespace {

constexpr std::string_view kLatinLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A fresh layout on the widget's context, with the font set explicitly, so the widget's own CSS
// font plays no part in the measurement.
int PixelWidthOf(GtkWidget* widget, const compat::DialogFont& font, std::string_view utf8) {
  GObjectPtr<PangoLayout> layout(gtk_widget_create_pango_layout(widget, nullptr));
  pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  pango_layout_set_font_description(layout.get(), DescriptionOf(font).get());
  int width = 0;
  pango_layout_get_pixel_size(layout.get(), &width, nullptr);
  return width;
}

// A face name inside a quoted CSS string: quotes and backslashes cannot be part of it.
std::string CssFamilyOf(std::string_view face) {
  std::string family;
  for (char c : face) {
    if (c != '"' && c != '\\') family += c;
  }
  return family;
}

}  // namespace

FontDescription DescriptionOf(const compat::DialogFont& font) {
  FontDescription description(pango_font_description_new());
  pango_font_description_set_family(description.get(), std::string(font.face).c_str());
  pango_font_description_set_size(description.get(), font.pointSize * PANGO_SCALE);
  return description;
}

compat::DialogBaseUnits BaseUnitsOf(GtkWidget* widget, const compat::DialogFont& font) {
  const int letters = PixelWidthOf(widget, font, kLatinLetters);
  PangoFontMetrics* metrics =
      pango_context_get_metrics(gtk_widget_get_pango_context(widget), DescriptionOf(font).get(), nullptr);
  // Ascent and descent are in Pango units; PANGO_PIXELS converts their sum to pixels, rounding.
  const int height = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics));
  pango_font_metrics_unref(metrics);
  // Doubles the average letter width in whole pixels, adds one and halves the result, which rounds
  // it. Example: 364 pixels for the 52 letters give 364/26 = 14, then (14+1)/2 = 7.
  return {(letters / 26 + 1) / 2, height};
}

int TextWidthOf(GtkWidget* widget, const compat::DialogFont& font, std::string_view utf8) {
  return PixelWidthOf(widget, font, utf8);
}

// Example: face Sans at 8 points gives * { font-family: "Sans"; font-size: 8pt; }.
std::string FontCssOf(const compat::DialogFont& font) {
  return "* { font-family: \"" + CssFamilyOf(font.face) + "\"; font-size: " + std::to_string(font.pointSize) + "pt; }";
}

}  // namespace gtkhost
