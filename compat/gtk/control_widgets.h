// The GTK widgets of one control of a template, and how a control's state
// shows in them. Which signals reach the dialog is the view's business
// (gtk_dialog_view.h).
#pragma once

#include <gtk/gtk.h>

#include "compat/hosted_dialog.h"
#include "gobject_ptr.h"

namespace gtkhost {

// The widget names under which a control's widgets can be found in the
// window's tree, by tests and by accessibility tools: "control-<id>".
std::string ControlWidgetName(int controlId);

struct ControlWidgets {
  GtkWidget* outer = nullptr;  // what stands in the layout: the list's scrolled window, the frame ...
  GtkWidget* inner = nullptr;  // what takes input and focus: the entry, the tree view, the button ...
  GtkWidget* label = nullptr;  // the label showing the control's text; null for edits and lists
  // A radio button's partner in its GTK group, never shown: GTK unchecks a
  // radio button only by checking another of its group, and the dialog may
  // leave every button of a template group unchecked.
  GObjectPtr<GtkWidget> unchecked;
};

// The widgets of a control of the kind, not yet shown, named after its id.
ControlWidgets MakeControlWidgets(const compat::DialogControl& control);

// Shows the state: text, check mark, items and selection, password and
// read-only mode, enabled or not. Only what differs from what the widgets show
// is set, so that an edit being typed in keeps its caret.
void ShowControlState(const ControlWidgets& widgets, compat::ControlKind kind, const compat::ControlState& state);

// The list's selected item, kNoItem for none.
int SelectedItem(GtkTreeView* list);

}  // namespace gtkhost
