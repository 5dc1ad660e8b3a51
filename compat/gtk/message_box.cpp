/*
 * Builds and runs a modal GTK message box from MessageBoxA's arguments. The type's low four bits
 * pick the button set and the next four pick the icon. The Windows-1251 text and caption are
 * converted to UTF-8, and the buttons are labelled in the owner's language. RunMessageBox blocks
 * in gtk_dialog_run and maps the response back to a button id, or to 0.
 */
#include "message_box.h"

#include <initializer_list>
#include <span>
#include <string>

#include "compat/message_box.h"
#include "compat/text1251.h"
#include "standard_buttons.h"

namespace gtkhost {
namespace {

// The type ORs a button set with an icon, so each is matched under its own mask; an unknown value
// in either half falls to the default case.
constexpr unsigned kButtonBits = 0x0F;
constexpr unsigned kIconBits = 0xF0;

// The icon theme's name of the box's icon; null for a box without one.
const char* IconNameOf(unsigned type) {
  switch (type & kIconBits) {
    case compat::kMbIconError:
      return "dialog-error";
    case compat::kMbIconQuestion:
      return "dialog-question";
    case compat::kMbIconWarning:
      return "dialog-warning";
    case compat::kMbIconInformation:
      return "dialog-information";
    default:
      return nullptr;
  }
}

// The answer doubles as the GTK response id, so gtk_dialog_run hands back the pressed button's id
// directly.
struct BoxButton {
  StandardButton label;
  int answer;
};

// The button set of the type; any set but OK/Cancel and Yes/No is shown as OK alone.
std::span<const BoxButton> ButtonsOf(unsigned type) {
  // Static arrays, so the returned span stays valid after the call; every set holds at least one
  // button, which RunMessageBox relies on in buttons.front().
  static constexpr BoxButton kOk[] = {{StandardButton::kOk, compat::kIdOk}};
  static constexpr BoxButton kOkCancel[] = {{StandardButton::kOk, compat::kIdOk},
                                            {StandardButton::kCancel, compat::kIdCancel}};
  static constexpr BoxButton kYesNo[] = {{StandardButton::kYes, compat::kIdYes}, {StandardButton::kNo, compat::kIdNo}};
  switch (type & kButtonBits) {
    case compat::kMbOkCancel:
      return kOkCancel;
    case compat::kMbYesNo:
      return kYesNo;
    default:
      return kOk;
  }
}

GtkWidget* MakeContent(std::string_view text, unsigned type) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(row), 12);
  if (const char* icon = IconNameOf(type)) {
    GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_name(image, "message-icon");
    gtk_widget_set_valign(image, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
  }
  // Wraps at 70 characters, so a long text grows the box downwards, not sideways; it is selectable
  // so it can be copied.
  GtkWidget* label = gtk_label_new(compat::Cp1251ToUtf8(text).c_str());
  gtk_widget_set_name(label, "message-text");
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 70);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
  return row;
}

// Closing the box by the window manager or Escape gives a GTK response outside these ids, which
// the caller turns into 0.
bool IsAnswer(int response) {
  for (int answer : {compat::kIdOk, compat::kIdCancel, compat::kIdYes, compat::kIdNo}) {
    if (response == answer) return true;
  }
  return false;
}

}  // namespace

int RunMessageBox(GtkWindow* owner, compat::LanguageId language, std::string_view text, std::string_view caption,
                  unsigned type) {
  GtkWidget* box = gtk_dialog_new();
  GtkWindow* window = GTK_WINDOW(box);
  gtk_window_set_title(window, compat::Cp1251ToUtf8(caption).c_str());
  gtk_window_set_modal(window, TRUE);
  gtk_window_set_resizable(window, FALSE);
  if (owner != nullptr) {
    gtk_window_set_transient_for(window, owner);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
  } else {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(box))), MakeContent(text, type));
  const std::span<const BoxButton> buttons = ButtonsOf(type);
  for (const BoxButton& button : buttons) {
    gtk_dialog_add_button(GTK_DIALOG(box), ButtonLabel(button.label, language), button.answer);
  }
  // The first button is the default one, as MB_DEFBUTTON1.
  gtk_dialog_set_default_response(GTK_DIALOG(box), buttons.front().answer);
  // Shown before the focus is grabbed, so the button can take it; Return and Space then press the
  // first button.
  gtk_widget_show_all(box);
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), buttons.front().answer));
  const int response = gtk_dialog_run(GTK_DIALOG(box));
  // gtk_dialog_run does not destroy the dialog, so it is destroyed here after its response is
  // read.
  gtk_widget_destroy(box);
  return IsAnswer(response) ? response : 0;
}

}  // namespace gtkhost
