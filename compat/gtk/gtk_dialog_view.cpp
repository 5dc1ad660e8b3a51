/*
 * Shows a compat::HostedDialog as a modal GTK window and passes the user's input back to it. The
 * constructor places one Slot per template control in a GtkFixed, converting dialog units to
 * pixels with base units measured once from the template font. Run attaches the view, starts the
 * dialog and runs a main loop until DialogEnded quits it. ControlChanged, FocusChanged and
 * DialogChanged copy the dialog's state into the widgets with showing_ raised, while signal
 * handlers forward input only when FromUser() allows it.
 */
#include "gtk_dialog_view.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "compat/text1251.h"
#include "dialog_fonts.h"
#include "dialog_style.h"
#include "own_windows.h"

namespace gtkhost {
namespace {

using compat::ControlKind;

bool IsLabelKind(ControlKind kind) { return kind == ControlKind::kStatic || kind == ControlKind::kGroupBox; }

bool IsButtonKind(ControlKind kind) {
  return kind == ControlKind::kButton || kind == ControlKind::kDefaultButton || kind == ControlKind::kRadioButton ||
         kind == ControlKind::kCheckBox;
}

// Loads css into provider when it differs from what the provider holds:
// every load restyles the widgets, and lists change item by item.
void LoadCss(GtkCssProvider* provider, std::string& loaded, const std::string& css) {
  if (css == loaded) return;
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  loaded = css;
}

GdkRectangle WorkArea(GtkWidget* window) {
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 0, 0};
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

}  // namespace

GtkDialogView::GtkDialogView(compat::HostedDialog& dialog, GtkWindow* parent)
    : dialog_(dialog),
      parent_(parent),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      layout_(gtk_fixed_new()),
      dialogFont_(gtk_css_provider_new()),
      loop_(g_main_loop_new(nullptr, FALSE)) {
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_modal(window, TRUE);
  if (parent_ != nullptr) gtk_window_set_transient_for(window, parent_);
  GtkStyleContext* style = gtk_widget_get_style_context(window_);
  gtk_style_context_add_class(style, kDialogStyleClass);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(dialogFont_.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_container_add(GTK_CONTAINER(window_), layout_);

  // Windows lays a dialog out in the font of its template, whatever font its
  // procedure gives it later.
  const compat::DialogTemplate& dialogTemplate = dialog_.Template();
  // Measured once, here; every later dialog-unit conversion, both for controls and in Place, uses
  // these units.
  units_ = BaseUnitsOf(window_, dialogTemplate.font);
  const compat::DialogRect client = compat::DialogUnitsToPixels(dialogTemplate.rect, units_);
  gtk_widget_set_size_request(layout_, client.width, client.height);
  const int count = static_cast<int>(dialogTemplate.controls.size());
  for (int index = 0; index < count; ++index) AddControl(index);
  // Runs after every AddControl call because a label's target is a later control.
  for (int index = 0; index < count; ++index) SetMnemonicTarget(index);
  // The first kDefaultButton in the template becomes the window's default.
  if (const int index = DefaultButton(); index != compat::kNoItem) {
    GtkWidget* button = slots_[static_cast<std::size_t>(index)]->widgets.inner;
    gtk_widget_set_can_default(button, TRUE);
    gtk_window_set_default(window, button);
  }
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  RegisterWindow(window, dialogTemplate.language);
  // Title, font, position and every control's state are set before Run shows the window.
  ShowDialogItself();
  for (int index = 0; index < count; ++index) ShowControl(index);
}

GtkDialogView::~GtkDialogView() {
  // What the widgets do while they are destroyed is not the user's input.
  showing_ = true;
  ForgetWindow(GTK_WINDOW(window_));
  gtk_widget_destroy(window_);
  g_main_loop_unref(loop_);
}

// Attaching before Start lets notifications sent during Start reach the view. The window is shown
// only when Start succeeds, and the loop is skipped if the dialog has already ended by then. The
// view is detached on every path.
void GtkDialogView::Run() {
  dialog_.Attach(this);
  if (dialog_.Start()) {
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
    FocusChanged(dialog_.FocusIndex());
    if (!dialog_.Ended()) g_main_loop_run(loop_);
  }
  dialog_.Attach(nullptr);
}

void GtkDialogView::ControlChanged(int index) { ShowControl(index); }

void GtkDialogView::FocusChanged(int index) {
  // The previous value is restored rather than cleared, so a call made while a control is being
  // shown keeps showing_ raised.
  const bool was = std::exchange(showing_, true);
  if (index == compat::kNoItem) {
    gtk_window_set_focus(GTK_WINDOW(window_), nullptr);
  } else {
    gtk_widget_grab_focus(slots_[static_cast<std::size_t>(index)]->widgets.inner);
  }
  showing_ = was;
}

void GtkDialogView::DialogChanged() { ShowDialogItself(); }

void GtkDialogView::DialogEnded() {
  // Quits only a running loop; if the dialog ends before the loop starts, Run's Ended check
  // catches it.
  if (g_main_loop_is_running(loop_)) g_main_loop_quit(loop_);
}

// Measures on the control's input widget in the control's own font, or the dialog's font if it has
// none, after converting the text to UTF-8.
int GtkDialogView::TextWidth(int index, std::string_view text) const {
  return TextWidthOf(slots_[static_cast<std::size_t>(index)]->widgets.inner, FontOf(index), compat::Cp1251ToUtf8(text));
}

void GtkDialogView::AddControl(int index) {
  const compat::DialogControl& control = dialog_.Template().controls[static_cast<std::size_t>(index)];
  // Each Slot is heap-allocated because its address is the data passed to its signal handlers.
  // When slots_ grows, moving the unique_ptr leaves that address unchanged.
  auto slot = std::make_unique<Slot>(
      Slot{this, index, MakeControlWidgets(control), GObjectPtr<GtkCssProvider>(gtk_css_provider_new()), {}});
  GtkWidget* outer = slot->widgets.outer;
  gtk_style_context_add_provider(gtk_widget_get_style_context(outer), GTK_STYLE_PROVIDER(slot->font.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  const compat::DialogRect place = compat::DialogUnitsToPixels(control.rect, units_);
  // A control of no size shows nothing on Windows; it still takes part in the dialog.
  if (place.width <= 0 || place.height <= 0) gtk_widget_set_no_show_all(outer, TRUE);
  gtk_fixed_put(GTK_FIXED(layout_), outer, place.x, place.y);
  // Negative sizes are requested as 0.
  gtk_widget_set_size_request(outer, std::max(place.width, 0), std::max(place.height, 0));
  if (control.kind == ControlKind::kStatic) {
    // Allows as many lines as the height holds at the template font's line height, with at least
    // one. Example: 40 pixels with units_.y of 13 give 3 lines. The inner max avoids dividing by a
    // zero height unit.
    gtk_label_set_lines(GTK_LABEL(slot->widgets.label), std::max(1, place.height / std::max(units_.y, 1)));
  }
  ConnectSignals(*slot, control.kind);
  slots_.push_back(std::move(slot));
}

// Edits report text changes, buttons report clicks, and lists report selection changes (on their
// GtkTreeSelection) and row activation. Every kind except statics and group boxes reports gaining
// focus.
void GtkDialogView::ConnectSignals(Slot& slot, ControlKind kind) {
  GtkWidget* inner = slot.widgets.inner;
  if (kind == ControlKind::kEdit) g_signal_connect(inner, "changed", G_CALLBACK(OnEdited), &slot);
  if (IsButtonKind(kind)) g_signal_connect(inner, "clicked", G_CALLBACK(OnClicked), &slot);
  if (kind == ControlKind::kListBox) {
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(inner)), "changed", G_CALLBACK(OnSelected), &slot);
    g_signal_connect(inner, "row-activated", G_CALLBACK(OnActivated), &slot);
  }
  if (!IsLabelKind(kind)) g_signal_connect(inner, "focus-in-event", G_CALLBACK(OnFocusIn), &slot);
}

// As on Windows, the mnemonic of a label or a group box moves the focus to the
// control that follows it in the template.
void GtkDialogView::SetMnemonicTarget(int index) {
  // Labels that follow a label are skipped. A label with no later non-label control gets no
  // mnemonic target.
  if (!IsLabelKind(KindOf(index))) return;
  for (std::size_t next = static_cast<std::size_t>(index) + 1; next < slots_.size(); ++next) {
    if (IsLabelKind(KindOf(static_cast<int>(next)))) continue;
    gtk_label_set_mnemonic_widget(GTK_LABEL(slots_[static_cast<std::size_t>(index)]->widgets.label),
                                  slots_[next]->widgets.inner);
    return;
  }
}

void GtkDialogView::ShowControl(int index) {
  Slot& slot = *slots_[static_cast<std::size_t>(index)];
  const compat::ControlState& state = dialog_.Control(index);
  const bool was = std::exchange(showing_, true);
  ShowControlState(slot.widgets, KindOf(index), state);
  // A control without its own font loads an empty sheet, so it inherits the window's font from
  // dialogFont_.
  LoadCss(slot.font.get(), slot.fontCss, state.font ? FontCssOf(*state.font) : std::string());
  showing_ = was;
}

void GtkDialogView::ShowDialogItself() {
  gtk_window_set_title(GTK_WINDOW(window_), compat::Cp1251ToUtf8(dialog_.Caption()).c_str());
  LoadCss(dialogFont_.get(), dialogFontCss_, FontCssOf(dialog_.Font()));
  Place();
}

void GtkDialogView::Place() {
  const compat::DialogPlacement placement = dialog_.Placement();
  const compat::DialogRect& rect = dialog_.Template().rect;
  int x = 0;
  int y = 0;
  // Example: a 1920x1040 work area at 0,0 and a 400x300 client give a position of 760,370.
  if (placement.centered) {
    const compat::DialogRect client = compat::DialogUnitsToPixels(rect, units_);
    const GdkRectangle area = WorkArea(window_);
    x = area.x + (area.width - client.width) / 2;
    y = area.y + (area.height - client.height) / 2;
  } else {
    // The template's position is relative to the owner's client area.
    if (parent_ != nullptr && gtk_widget_get_realized(GTK_WIDGET(parent_))) {
      gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(parent_)), &x, &y);
    }
    // Without a realized owner, x and y stay 0, so the template position counts from the screen's
    // origin. dx and dy are added in dialog units before the conversion.
    const compat::DialogRect moved =
        compat::DialogUnitsToPixels({rect.x + placement.dx, rect.y + placement.dy, 0, 0}, units_);
    x += moved.x;
    y += moved.y;
  }
  gtk_window_move(GTK_WINDOW(window_), x, y);
}

// The control's own font if it has one, otherwise the dialog's current font.
compat::DialogFont GtkDialogView::FontOf(int index) const {
  return dialog_.Control(index).font.value_or(dialog_.Font());
}

ControlKind GtkDialogView::KindOf(int index) const {
  return dialog_.Template().controls[static_cast<std::size_t>(index)].kind;
}

int GtkDialogView::DefaultButton() const {
  const auto& controls = dialog_.Template().controls;
  auto found = std::find_if(controls.begin(), controls.end(), [](const compat::DialogControl& control) {
    return control.kind == ControlKind::kDefaultButton;
  });
  return found != controls.end() ? static_cast<int>(found - controls.begin()) : compat::kNoItem;
}

// Tab walks the controls in template order, as the dialog manager does.
void GtkDialogView::MoveTabFocus(bool forward) {
  const int count = static_cast<int>(slots_.size());
  const int from = IndexOfFocus();
  // Without a focused control the walk starts before the first (or after the last).
  const int start = from != compat::kNoItem ? from : (forward ? count - 1 : 0);
  for (int step = 1; step <= count; ++step) {
    // Example: with 5 controls and a start of 3, forward tries 4, 0, 1, 2, 3 and backward tries 2,
    // 1, 0, 4, 3. The start control itself comes last, and if no control takes focus nothing
    // changes.
    const int candidate = (start + (forward ? step : count - step)) % count;
    if (!TakesFocus(candidate)) continue;
    gtk_widget_grab_focus(slots_[static_cast<std::size_t>(candidate)]->widgets.inner);
    dialog_.MoveFocus(candidate);
    return;
  }
}

// Zero-sized controls are marked no_show_all in AddControl and so fail the visibility test; Tab
// skips them, and disabled controls too.
bool GtkDialogView::TakesFocus(int index) const {
  const ControlWidgets& widgets = slots_[static_cast<std::size_t>(index)]->widgets;
  return !IsLabelKind(KindOf(index)) && gtk_widget_is_sensitive(widgets.inner) && gtk_widget_get_visible(widgets.outer);
}

int GtkDialogView::IndexOfFocus() const {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_));
  auto found = std::find_if(slots_.begin(), slots_.end(),
                            [focus](const std::unique_ptr<Slot>& slot) { return slot->widgets.inner == focus; });
  // When GTK's focus is on no control's input widget, the dialog's own focus index is used
  // instead.
  return found != slots_.end() ? static_cast<int>(found - slots_.begin()) : dialog_.FocusIndex();
}

void GtkDialogView::OnEdited(GtkEditable* edit, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  if (!slot->view->FromUser()) return;
  slot->view->dialog_.Type(slot->index, compat::Utf8ToCp1251(gtk_entry_get_text(GTK_ENTRY(edit))));
}

void GtkDialogView::OnClicked(GtkButton*, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  if (!slot->view->FromUser()) return;
  slot->view->dialog_.Click(slot->index);
  // GTK toggled the button already; the dialog decides whether it stays checked.
  slot->view->ShowControl(slot->index);
}

void GtkDialogView::OnSelected(GtkTreeSelection* selection, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  if (!slot->view->FromUser()) return;
  // Reports the new index, or kNoItem when the selection was cleared.
  slot->view->dialog_.Select(slot->index, SelectedItem(gtk_tree_selection_get_tree_view(selection)));
}

void GtkDialogView::OnActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  if (!slot->view->FromUser()) return;
  // The path in a flat list has one index, the activated row.
  slot->view->dialog_.DoubleClick(slot->index, gtk_tree_path_get_indices(path)[0]);
}

gboolean GtkDialogView::OnFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  if (slot->view->FromUser()) slot->view->dialog_.MoveFocus(slot->index);
  // FALSE lets GTK carry on with its own focus handling.
  return FALSE;
}

gboolean GtkDialogView::OnKey(GtkWidget* window, GdkEventKey* key, gpointer data) {
  auto* view = static_cast<GtkDialogView*>(data);
  // Returning TRUE keeps GTK from handling the key itself, so GTK's own focus chain never moves on
  // Tab.
  switch (key->keyval) {
    case GDK_KEY_Escape:
      view->dialog_.Close();
      return TRUE;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
      view->MoveTabFocus((key->state & GDK_SHIFT_MASK) == 0);
      return TRUE;
    // Shift+Tab usually arrives as this keysym, so it always moves backward.
    case GDK_KEY_ISO_Left_Tab:
      view->MoveTabFocus(false);
      return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: {
      // Enter presses the push button that has the focus, else the default button.
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
      // FALSE leaves a focused push button to GTK, which activates it. Check boxes and radio
      // buttons are toggle buttons, so they fall through to the default button.
      if (focus != nullptr && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus)) return FALSE;
      const int index = view->DefaultButton();
      if (index == compat::kNoItem) return FALSE;
      GtkWidget* button = view->slots_[static_cast<std::size_t>(index)]->widgets.inner;
      // A disabled default button is not clicked, but the key is still consumed.
      if (gtk_widget_is_sensitive(button)) gtk_button_clicked(GTK_BUTTON(button));
      return TRUE;
    }
    default:
      return FALSE;
  }
}

gboolean GtkDialogView::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<GtkDialogView*>(data)->dialog_.Close();
  // TRUE stops GTK from destroying the window; the dialog's Close decides whether the dialog ends.
  return TRUE;
}

}  // namespace gtkhost
