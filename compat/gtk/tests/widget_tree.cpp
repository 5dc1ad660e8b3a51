/*
 * Finds, reads and drives the widgets of dialogs shown by the desktop host. A control is found by
 * its widget name "control-<id>" through a depth-first walk over containers, and its label is read
 * in GTK's mnemonic form. LaidOutUnits and OverlappingControls compare the places of the layout's
 * direct children with the template and with each other. Input is set directly: entry text, button
 * clicks, and key events dispatched through gtk_main_do_event. SaveScreenshot waits for a painted
 * frame, then draws a title strip and the window into a PNG under SCREENSHOT_DIR.
 */
#include "widget_tree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <utility>

#include "window_driver.h"

namespace gtktest {
namespace {

// The height of the title strip drawn above each screenshot, which makes the image that much
// taller than the window.
constexpr int kTitleHeight = 24;

// Holds a reference to the caller's name, so it must not outlive the string it was made from.
struct Search {
  const std::string& name;
  GType type;
  GtkWidget* found;
};

// Pre-order, depth-first, and stops at the first widget whose name and type both match.
// gtk_container_forall also visits internal children, such as the parts of a dialog.
void SearchIn(GtkWidget* widget, gpointer data) {
  auto* search = static_cast<Search*>(data);
  if (search->found != nullptr) return;
  if (search->name == gtk_widget_get_name(widget) && G_TYPE_CHECK_INSTANCE_TYPE(widget, search->type)) {
    search->found = widget;
    return;
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), SearchIn, data);
}

// Collects every label in tree order, including labels nested inside buttons and frames.
void CollectLabels(GtkWidget* widget, gpointer data) {
  auto* labels = static_cast<std::vector<GtkLabel*>*>(data);
  if (GTK_IS_LABEL(widget)) labels->push_back(GTK_LABEL(widget));
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), CollectLabels, data);
}

std::vector<GtkLabel*> LabelsIn(GtkWidget* widget) {
  std::vector<GtkLabel*> labels;
  CollectLabels(widget, &labels);
  return labels;
}

// Paints a grey strip the full width of the image with the title at (8, 4). A window without a
// title gets an empty strip.
void DrawTitle(cairo_t* cr, int width, const char* title) {
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.87);
  cairo_rectangle(cr, 0, 0, width, kTitleHeight);
  cairo_fill(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_text(layout, title != nullptr ? title : "", -1);
  PangoFontDescription* font = pango_font_description_from_string("Sans Bold 9");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_move_to(cr, 8, 4);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

// Only sets the flag; WaitForFrame polls it.
void MarkPainted(gpointer painted, GdkFrameClock*) { *static_cast<bool*>(painted) = true; }

// Waits until the window has painted a frame: then what the last actions
// changed is laid out and styled.
void WaitForFrame(GtkWindow* window) {
  // A window without a frame clock (not yet realized) is not waited for.
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window));
  if (clock == nullptr) return;
  bool painted = false;
  // Swapped, so the flag's address comes first, matching MarkPainted's parameters.
  const gulong handler = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(MarkPainted), &painted);
  // Requests a redraw, so a frame is painted even when nothing changed.
  gtk_widget_queue_draw(GTK_WIDGET(window));
  EXPECT_TRUE(WaitUntil([&] { return painted; }, std::chrono::seconds(5))) << "the window painted no frame";
  // Disconnected before painted goes out of scope, since the handler writes through its address.
  g_signal_handler_disconnect(clock, handler);
}

}  // namespace

// Null when no widget below root, or root itself, has both the name and the type.
GtkWidget* FindWidget(GtkWidget* root, const std::string& name, GType type) {
  Search search{name, type, nullptr};
  SearchIn(root, &search);
  return search.found;
}

GtkWidget* ControlWidget(GtkWindow* dialog, int controlId, GType type) {
  // For id 1002 the widget searched for is named "control-1002".
  return FindWidget(GTK_WIDGET(dialog), "control-" + std::to_string(controlId), type);
}

std::string ControlLabel(GtkWindow* dialog, int controlId) {
  GtkWidget* control = ControlWidget(dialog, controlId);
  if (control == nullptr) return {};
  // A frame's text is its label widget, not the labels of the controls inside it.
  if (GTK_IS_FRAME(control)) control = gtk_frame_get_label_widget(GTK_FRAME(control));
  const std::vector<GtkLabel*> labels = LabelsIn(control);
  // gtk_label_get_label keeps the mnemonic underscores, so "&Add" in a template reads "_Add" here.
  // An empty string means the control has no label.
  return labels.empty() ? std::string() : gtk_label_get_label(labels.front());
}

std::vector<std::string> LabelTexts(GtkWidget* root) {
  std::vector<std::string> texts;
  for (GtkLabel* label : LabelsIn(root)) texts.emplace_back(gtk_label_get_label(label));
  return texts;
}

// Reads column 0 of each row as a string. gtk_tree_model_get hands back a copy, which is freed
// after it is stored.
std::vector<std::string> ListTexts(GtkTreeView* list) {
  std::vector<std::string> texts;
  GtkTreeModel* model = gtk_tree_view_get_model(list);
  GtkTreeIter row;
  for (bool valid = gtk_tree_model_get_iter_first(model, &row); valid; valid = gtk_tree_model_iter_next(model, &row)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &row, 0, &text, -1);
    texts.emplace_back(text);
    g_free(text);
  }
  return texts;
}

// Takes the buttons that carry a dialog response, in tree order, without descending into them.
// Other containers are searched further.
std::vector<std::string> ButtonLabels(GtkDialog* dialog) {
  struct Collect {
    GtkDialog* dialog;
    std::vector<std::string> labels;
    static void In(GtkWidget* widget, gpointer data) {
      auto* collect = static_cast<Collect*>(data);
      if (GTK_IS_BUTTON(widget) && gtk_dialog_get_response_for_widget(collect->dialog, widget) != GTK_RESPONSE_NONE) {
        collect->labels.push_back(gtk_button_get_label(GTK_BUTTON(widget)));
      } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(GTK_CONTAINER(widget), In, data);
      }
    }
  } collect{dialog, {}};
  gtk_container_forall(GTK_CONTAINER(dialog), Collect::In, &collect);
  return collect.labels;
}

// Tries base units x from 4 to 16 and y from 8 to 32, with y running fastest: (4,8), (4,9) …
// (4,32), (5,8), and so on, at most 13 × 25 = 325 pairs. It returns the first pair under which
// DialogUnitsToPixels gives every control's allocation exactly. It returns {0, 0} when the counts
// differ or no pair fits.
compat::DialogBaseUnits LaidOutUnits(GtkWindow* dialog, const compat::DialogTemplate& dialogTemplate) {
  // The layout holds one widget per control, in template order.
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(dialog))));
  std::vector<GtkAllocation> places;
  for (GList* item = children; item != nullptr; item = item->next) {
    gtk_widget_get_allocation(GTK_WIDGET(item->data), &places.emplace_back());
  }
  g_list_free(children);
  // The i-th child is paired with the i-th control, so a different count cannot be matched.
  if (places.size() != dialogTemplate.controls.size()) return {0, 0};
  for (int x = 4; x <= 16; ++x) {
    for (int y = 8; y <= 32; ++y) {
      bool all = true;
      for (std::size_t i = 0; i < places.size() && all; ++i) {
        const GtkAllocation& place = places[i];
        all = compat::DialogRect{place.x, place.y, place.width, place.height} ==
              compat::DialogUnitsToPixels(dialogTemplate.controls[i].rect, {x, y});
      }
      if (all) return {x, y};
    }
  }
  return {0, 0};
}

// Each pair of the layout's direct children is tested once (i < j) and reported by widget names,
// such as "control-1003 and control-1004". Frames are left out, so a control inside a frame's area
// is not reported.
std::vector<std::string> OverlappingControls(GtkWindow* dialog) {
  std::vector<std::pair<std::string, GdkRectangle>> places;
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(dialog))));
  for (GList* item = children; item != nullptr; item = item->next) {
    GtkWidget* control = GTK_WIDGET(item->data);
    if (GTK_IS_FRAME(control)) continue;
    GdkRectangle place;
    gtk_widget_get_allocation(control, &place);
    places.emplace_back(gtk_widget_get_name(control), place);
  }
  g_list_free(children);
  std::vector<std::string> overlapping;
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (std::size_t j = i + 1; j < places.size(); ++j) {
      // Rectangles that only touch at an edge have an empty intersection and do not count.
      if (gdk_rectangle_intersect(&places[i].second, &places[j].second, nullptr)) {
        overlapping.push_back(places[i].first + " and " + places[j].first);
      }
    }
  }
  return overlapping;
}

// A control counts as cut when Pango ellipsized any label inside it.
bool IsCut(GtkWidget* control) {
  for (GtkLabel* label : LabelsIn(control)) {
    if (pango_layout_is_ellipsized(gtk_label_get_layout(label))) return true;
  }
  return false;
}

// Sends a press and then a release. Each event's window is referenced because gdk_event_free drops
// that reference. The hardware keycode and group come from the keymap's first entry for the key
// value and stay 0 when the keymap has none.
void SendKey(GtkWindow* window, guint keyval, GdkModifierType modifiers) {
  GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(window));
  GdkDisplay* display = gdk_window_get_display(target);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(target));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = modifiers;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0) {
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
      event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    // The seat's keyboard is set as the event's device, so GTK handles the event as keyboard
    // input.
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

void SelectRow(GtkTreeView* list, int row) {
  // The index counts from 0, so row 1 is the second row. Only the selection changes.
  GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
  gtk_tree_selection_select_path(gtk_tree_view_get_selection(list), path);
  gtk_tree_path_free(path);
}

// Replaces the whole text at once, not key by key. A missing edit fails the test and returns from
// this helper only.
void Type(GtkWindow* dialog, int controlId, const std::string& text) {
  GtkWidget* edit = ControlWidget(dialog, controlId, GTK_TYPE_ENTRY);
  ASSERT_NE(edit, nullptr) << "no edit " << controlId;
  gtk_entry_set_text(GTK_ENTRY(edit), text.c_str());
}

void Click(GtkWidget* button) {
  ASSERT_NE(button, nullptr);
  // Emits "clicked" directly, without pointer events.
  gtk_button_clicked(GTK_BUTTON(button));
}

void SaveScreenshot(GtkWindow* window, const std::string& name) {
  GtkWidget* widget = GTK_WIDGET(window);
  WaitForFrame(window);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  // The title strip is added to the height, so a 300 × 200 window gives a 300 × 224 image.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height + kTitleHeight);
  cairo_t* cr = cairo_create(surface);
  DrawTitle(cr, width, gtk_window_get_title(window));
  // The window is drawn below the title strip.
  cairo_translate(cr, 0, kTitleHeight);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  // Creates the directory when it is missing; an existing one is left as it is.
  std::filesystem::create_directories(SCREENSHOT_DIR);
  const std::string path = std::string(SCREENSHOT_DIR) + "/" + name + ".png";
  // Files of the same name are overwritten, so each screenshot needs its own name.
  EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
  cairo_surface_destroy(surface);
}

}  // namespace gtktest
