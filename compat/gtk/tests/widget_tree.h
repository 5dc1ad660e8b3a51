// What a test reads from a shown window's widgets and how it acts on them as
// the user would: texts through the widget tree, keys as key events, and a
// picture of the window for a person to look at.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "compat/dialog_template.h"

namespace gtktest {

// The first widget named so (depth first, internal children included) that is of
// the type; null when there is none.
GtkWidget* FindWidget(GtkWidget* root, const std::string& name, GType type = GTK_TYPE_WIDGET);

// The widget of a control of the dialog ("control-<id>" of the library) of the type.
GtkWidget* ControlWidget(GtkWindow* dialog, int controlId, GType type = GTK_TYPE_WIDGET);

// The label a control shows, as GTK holds it ("_Add" for "&Add"); empty when it has none.
std::string ControlLabel(GtkWindow* dialog, int controlId);

// The text of every label under the widget, as GTK holds it, in tree order.
std::vector<std::string> LabelTexts(GtkWidget* root);

// The rows of a list box, top down.
std::vector<std::string> ListTexts(GtkTreeView* list);

// The labels of the buttons that answer the box or chooser, in order.
std::vector<std::string> ButtonLabels(GtkDialog* dialog);

// The base units that map every control of the template onto the place of
// its widget exactly; {0, 0} when no such units are found.
compat::DialogBaseUnits LaidOutUnits(GtkWindow* dialog, const compat::DialogTemplate& dialogTemplate);

// The names of the controls of the dialog whose places overlap, as
// "<name> and <name>"; group boxes frame others and are left out.
std::vector<std::string> OverlappingControls(GtkWindow* dialog);

// Whether some label of the control's widgets is cut to fit.
bool IsCut(GtkWidget* control);

// A key pressed and released in the window, with the modifiers (GDK_MOD1_MASK for Alt).
void SendKey(GtkWindow* window, guint keyval, GdkModifierType modifiers = GdkModifierType(0));

// Selects the row of a list box, as a click on it would.
void SelectRow(GtkTreeView* list, int row);

// Puts the text into the edit of the dialog, as typing it would.
void Type(GtkWindow* dialog, int controlId, const std::string& text);

// Clicks the button, as the user would.
void Click(GtkWidget* button);

// Writes the window as <name>.png into the build's screenshots folder, its
// title drawn above it as a window manager would.
void SaveScreenshot(GtkWindow* window, const std::string& name);

}  // namespace gtktest
