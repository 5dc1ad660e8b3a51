// Message boxes on the desktop host: text, caption, icon and buttons of each
// type, in the language of the user's locale, and the button pressed.
#include "compat/message_box.h"

#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "compat/text1251.h"
#include "gtk_host_fixture.h"

namespace gtktest {
namespace {

// Each case sets LANG, which decides the language of the buttons. pressed 0 closes the box with
// Escape, which must answer the cancelling choice: kIdNo for Yes/No and kIdCancel for OK/Cancel.
class MessageBoxes : public GtkHostTest {};

TEST_F(MessageBoxes, ShowTheIconAndButtonsOfTheirTypeAndAnswerThePressedOne) {
  struct Case {
    const char* name;
    const char* locale;
    unsigned type;
    const char* icon;  // null: none
    std::vector<std::string> buttons;
    int pressed;  // 0: closed with Escape
    int answer;
  };
  const Case cases[] = {
      {"error-en", "C.UTF-8", compat::kMbIconError, "dialog-error", {"OK"}, compat::kIdOk, compat::kIdOk},
      {"question-en",
       "en_US.UTF-8",
       compat::kMbYesNo | compat::kMbIconQuestion,
       "dialog-question",
       {"_Yes", "_No"},
       compat::kIdYes,
       compat::kIdYes},
      {"warning-ru",
       "ru_RU.UTF-8",
       compat::kMbOkCancel | compat::kMbIconWarning,
       "dialog-warning",
       {"ОК", "Отмена"},
       compat::kIdCancel,
       compat::kIdCancel},
      {"information-ru",
       "ru_RU.UTF-8",
       compat::kMbIconInformation,
       "dialog-information",
       {"ОК"},
       compat::kIdOk,
       compat::kIdOk},
      // A question nobody answered is never consent.
      {"question-ru",
       "ru_RU.UTF-8",
       compat::kMbYesNo | compat::kMbIconQuestion,
       "dialog-question",
       {"_Да", "_Нет"},
       0,
       compat::kIdNo},
      {"plain-en", "C.UTF-8", compat::kMbOkCancel, nullptr, {"OK", "Cancel"}, 0, compat::kIdCancel},
  };
  // Cyrillic, quotes, backslashes and a newline. The text goes in as Windows-1251 and must come
  // out in the label unchanged as UTF-8.
  const std::string text = "Установка сертификата прошла успешно\n\"C:\\keys\\cert.cer\"";
  for (const Case& c : cases) {
    // Set before the box is shown. The next test's SetUp sets LANG back to C.UTF-8.
    setenv("LANG", c.locale, 1);
    WindowDriver driver({[&](GtkWindow* window) {
      EXPECT_STREQ(gtk_window_get_title(window), "Сертификат");
      GtkWidget* shownText = FindWidget(GTK_WIDGET(window), "message-text", GTK_TYPE_LABEL);
      ASSERT_NE(shownText, nullptr);
      EXPECT_EQ(gtk_label_get_text(GTK_LABEL(shownText)), text);
      GtkWidget* icon = FindWidget(GTK_WIDGET(window), "message-icon", GTK_TYPE_IMAGE);
      // A type with no icon must add no "message-icon" widget at all.
      if (c.icon == nullptr) {
        EXPECT_EQ(icon, nullptr);
      } else {
        ASSERT_NE(icon, nullptr);
        const gchar* iconName = nullptr;
        gtk_image_get_icon_name(GTK_IMAGE(icon), &iconName, nullptr);
        EXPECT_STREQ(iconName, c.icon);
      }
      EXPECT_EQ(ButtonLabels(GTK_DIALOG(window)), c.buttons);
      SaveScreenshot(window, std::string("message-box-") + c.name);
      if (c.pressed == 0) {
        SendKey(window, GDK_KEY_Escape);
      } else {
        // Presses the button whose response is the case's id, as a click would.
        Click(gtk_dialog_get_widget_for_response(GTK_DIALOG(window), c.pressed));
      }
    }});
    // No owner window; the answer must be the id of the pressed button, or the cancelling one on
    // Escape.
    EXPECT_EQ(compat::MessageBox(nullptr, compat::Utf8ToCp1251(text), compat::Utf8ToCp1251("Сертификат"), c.type),
              c.answer)
        << c.name;
  }
}

}  // namespace
}  // namespace gtktest
