/*
 * Builds the GTK widgets for one template control and copies a compat::ControlState into them.
 * MakeControlWidgets picks the widgets by control kind, fits the labels of buttons and group boxes
 * to their places, and names the widgets after the control id. ShowControlState then sets
 * sensitivity, label text and the part that belongs to the kind: entry text and modes, list rows
 * and selection, or check marks. Each step first compares what the widget already shows with the
 * state, in Windows-1251 or mnemonic form, and writes only when they differ.
 */
#include "control_widgets.h"

#include <algorithm>
#include <string>

#include "compat/text1251.h"
#include "mnemonics.h"

namespace gtkhost {
namespace {

using compat::ControlKind;

// The list store has this one string column, index 0. The renderer, SameItems and ShowList all
// read it.
enum ListColumn { kTextColumn };

// A label that shows its text from the top left and cuts what does not fit,
// as a control's text on Windows, instead of growing its control.
void MakeFitting(GtkWidget* label) {
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
}

// A tree view over a one-column store, with hidden headers and single selection, so it looks and
// selects like a list box. The fixed, expanding column gets its width from ShowList.
GtkWidget* MakeList() {
  GtkListStore* items = gtk_list_store_new(1, G_TYPE_STRING);
  GtkWidget* list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(items));
  g_object_unref(items);  // the list holds it
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(list), FALSE);
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  g_object_set(text, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
  GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes("", text, "text", kTextColumn, nullptr);
  gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
  gtk_tree_view_column_set_expand(column, TRUE);
  gtk_tree_view_append_column(GTK_TREE_VIEW(list), column);
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(list)), GTK_SELECTION_SINGLE);
  return list;
}

// Returns outer, inner, label and the radio partner for the kind. A static is all three at once; a
// group box is its frame with a separate label; an edit and a list have no label; buttons use the
// label GTK puts inside them. All texts start empty and are filled by ShowControlState.
ControlWidgets MakeWidgets(ControlKind kind) {
  switch (kind) {
    case ControlKind::kStatic: {
      GtkWidget* label = gtk_label_new(nullptr);
      MakeFitting(label);
      gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
      gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
      gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
      return {label, label, label, {}};
    }
    case ControlKind::kGroupBox: {
      GtkWidget* frame = gtk_frame_new(nullptr);
      GtkWidget* label = gtk_label_new(nullptr);
      gtk_frame_set_label_widget(GTK_FRAME(frame), label);
      return {frame, frame, label, {}};
    }
    case ControlKind::kEdit: {
      GtkWidget* entry = gtk_entry_new();
      // Without it an entry is at least 150 pixels wide, whatever its template says.
      gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
      // This character stands for each typed character, but only while ShowEdit turns visibility
      // off for kStylePassword.
      gtk_entry_set_invisible_char(GTK_ENTRY(entry), '*');
      return {entry, entry, nullptr, {}};
    }
    case ControlKind::kListBox: {
      GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
      gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
      GtkWidget* list = MakeList();
      gtk_container_add(GTK_CONTAINER(scrolled), list);
      return {scrolled, list, nullptr, {}};
    }
    case ControlKind::kButton:
    case ControlKind::kDefaultButton: {
      GtkWidget* button = gtk_button_new_with_mnemonic("");
      return {button, button, gtk_bin_get_child(GTK_BIN(button)), {}};
    }
    case ControlKind::kRadioButton: {
      // Each radio button forms a GTK group with its partner alone: the dialog
      // decides which buttons are checked (its radio groups, and buttons
      // without kStyleAuto that only the procedure checks).
      GtkWidget* unchecked = g_object_ref_sink(gtk_radio_button_new(nullptr));
      // The ref-sunk partner is never put in a container, so the returned GObjectPtr is what keeps
      // it alive.
      GtkWidget* radio = gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(unchecked), "");
      return {radio, radio, gtk_bin_get_child(GTK_BIN(radio)), GObjectPtr<GtkWidget>(unchecked)};
    }
    case ControlKind::kCheckBox: {
      GtkWidget* check = gtk_check_button_new_with_mnemonic("");
      return {check, check, gtk_bin_get_child(GTK_BIN(check)), {}};
    }
  }
  // Reached only for a kind value outside the listed cases; every pointer stays null.
  return {};
}

// Compares with gtk_label_get_label, which returns the text with its mnemonic marks, so an
// unchanged text is not set again.
void ShowLabel(GtkWidget* label, const std::string& text) {
  const std::string mnemonic = MnemonicLabelOf(text);
  if (mnemonic != gtk_label_get_label(GTK_LABEL(label)))
    gtk_label_set_text_with_mnemonic(GTK_LABEL(label), mnemonic.c_str());
}

// The entry's UTF-8 is converted back to Windows-1251 before comparing, so a state equal to what
// was typed leaves both text and caret as they are. The two style flags are set on every call.
void ShowEdit(GtkEntry* entry, const compat::ControlState& state) {
  if (compat::Utf8ToCp1251(gtk_entry_get_text(entry)) != state.text) {
    gtk_entry_set_text(entry, compat::Cp1251ToUtf8(state.text).c_str());
    // Procedures fill their edits for the user to go on typing at the end.
    gtk_editable_set_position(GTK_EDITABLE(entry), -1);
  }
  gtk_entry_set_visibility(entry, (state.style & compat::kStylePassword) == 0);
  gtk_editable_set_editable(GTK_EDITABLE(entry), (state.style & compat::kStyleReadOnly) == 0);
}

// True only when the store has exactly as many rows as there are items and each row's text,
// converted to Windows-1251, equals its item's text. A null cell counts as empty. Example: rows
// "a","b" against items "a","c" fail at the second row.
bool SameItems(GtkTreeModel* model, const std::vector<compat::ListItem>& items) {
  if (gtk_tree_model_iter_n_children(model, nullptr) != static_cast<int>(items.size())) return false;
  GtkTreeIter row;
  bool valid = gtk_tree_model_get_iter_first(model, &row);
  for (const compat::ListItem& item : items) {
    if (!valid) return false;
    gchar* text = nullptr;
    gtk_tree_model_get(model, &row, kTextColumn, &text, -1);
    const bool same = compat::Utf8ToCp1251(text != nullptr ? text : "") == item.text;
    g_free(text);
    if (!same) return false;
    valid = gtk_tree_model_iter_next(model, &row);
  }
  return true;
}

void ShowList(GtkWidget* scrolled, GtkTreeView* list, const compat::ControlState& state) {
  GtkListStore* items = GTK_LIST_STORE(gtk_tree_view_get_model(list));
  // The store is cleared and refilled only when the items differ, so an unchanged list keeps its
  // rows.
  if (!SameItems(GTK_TREE_MODEL(items), state.items)) {
    gtk_list_store_clear(items);
    for (const compat::ListItem& item : state.items) {
      gtk_list_store_insert_with_values(items, nullptr, -1, kTextColumn, compat::Cp1251ToUtf8(item.text).c_str(), -1);
    }
  }
  GtkTreeSelection* selection = gtk_tree_view_get_selection(list);
  // kNoItem clears the selection. Any other index is selected and scrolled into view only when it
  // is not already selected, so a choice the user just made is not scrolled again.
  if (state.selection == compat::kNoItem) {
    gtk_tree_selection_unselect_all(selection);
  } else if (SelectedItem(list) != state.selection) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(state.selection, -1);
    gtk_tree_selection_select_path(selection, path);
    gtk_tree_view_scroll_to_cell(list, path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
  }
  // A list of kStyleHorizontalScroll is as wide as its horizontal extent and
  // scrolls over it; any other list cuts its items at its own width.
  const bool scrolls = (state.style & compat::kStyleHorizontalScroll) != 0;
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), scrolls ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  // Because the column expands, a fixed width of 1 lets it fill just the visible width. With
  // scrolling, the column is horizontalExtent wide, so a 300-pixel extent in a narrower list can
  // be scrolled; an extent of 0 or less becomes 1.
  gtk_tree_view_column_set_fixed_width(gtk_tree_view_get_column(list, 0),
                                       scrolls ? std::max(state.horizontalExtent, 1) : 1);
}

}  // namespace

// Example: id 1001 gives "control-1001".
std::string ControlWidgetName(int controlId) { return "control-" + std::to_string(controlId); }

ControlWidgets MakeControlWidgets(const compat::DialogControl& control) {
  ControlWidgets widgets = MakeWidgets(control.kind);
  // A static already got these settings in MakeWidgets. This call fits the labels of group boxes
  // and buttons, whose label is not their outer widget.
  if (widgets.label != nullptr && widgets.label != widgets.outer) MakeFitting(widgets.label);
  const std::string name = ControlWidgetName(control.id);
  gtk_widget_set_name(widgets.outer, name.c_str());
  // A list gets the name on its tree view as well as on its scrolled window.
  if (widgets.inner != widgets.outer) gtk_widget_set_name(widgets.inner, name.c_str());
  return widgets;
}

void ShowControlState(const ControlWidgets& widgets, ControlKind kind, const compat::ControlState& state) {
  // Set on the outer widget; GTK makes its children insensitive along with it.
  gtk_widget_set_sensitive(widgets.outer, (state.style & compat::kStyleDisabled) == 0);
  if (widgets.label != nullptr) ShowLabel(widgets.label, state.text);
  switch (kind) {
    case ControlKind::kEdit:
      ShowEdit(GTK_ENTRY(widgets.inner), state);
      break;
    case ControlKind::kListBox:
      ShowList(widgets.outer, GTK_TREE_VIEW(widgets.inner), state);
      break;
    case ControlKind::kRadioButton:
      // The visible button and its hidden partner are the two members of one GTK group, so
      // activating either one deactivates the other. A checked state thus shows the button active,
      // and an unchecked state leaves it inactive.
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(state.checked ? widgets.inner : widgets.unchecked.get()), TRUE);
      break;
    case ControlKind::kCheckBox:
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widgets.inner), state.checked);
      break;
    default:
      break;
  }
}

// Relies on the single-selection mode that MakeList sets. The path in a flat list has one index,
// the row number.
int SelectedItem(GtkTreeView* list) {
  GtkTreeModel* model = nullptr;
  GtkTreeIter row;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(list), &model, &row)) return compat::kNoItem;
  GtkTreePath* path = gtk_tree_model_get_path(model, &row);
  const int index = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return index;
}

}  // namespace gtkhost
