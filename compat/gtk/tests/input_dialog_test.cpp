// The input dialog (the password prompt) on the desktop host: its template's
// texts and layout in both languages, typing, Enter, Escape and mnemonics.
#include "winsupport/input_dialog.h"

#include <gdk/gdkkeysyms.h>

#include <functional>
#include <string>

#include "compat/text1251.h"
#include "gtk_host_fixture.h"
#include "winsupport/language.h"

namespace gtktest {
namespace {

using testsupport::ShownDialog;

// One language the prompt is tested in: the language made current, the id its template is built
// for, the screenshot suffix, and the button labels expected in GTK's mnemonic form.
struct LanguageCase {
  winsupport::Language language;
  compat::LanguageId id;
  const char* name;
  const char* enter;  // the labels of the template's buttons as GTK shows them
  const char* cancel;
};

const LanguageCase kLanguages[] = {
    {{0x09, 1, 1}, compat::kLanguageEnglish, "en", "_Enter", "_Cancel"},
    {{0x19, 1, 1}, compat::kLanguageRussian, "ru", "_Ввод", "_Отмена"},
};

class InputDialog : public GtkHostTest {
 protected:
  // Restores the default so later tests do not inherit the last case's language.
  void TearDown() override { winsupport::SetCurrentLanguage(winsupport::kDefaultLanguage); }
};

TEST_F(InputDialog, ShowsItsTemplateAndHandsBackWhatWasTypedWithEnter) {
  for (const LanguageCase& language : kLanguages) {
    winsupport::SetCurrentLanguage(language.language);
    const compat::DialogTemplate dialog = winsupport::InputDialogTemplate(language.id);
    // The step works the dialog's window while InputTextDialog, called below, waits for its
    // answer.
    WindowDriver driver({[&](GtkWindow* window) {
      // Title and prompt go in as Windows-1251 and are read back from GTK as UTF-8.
      EXPECT_STREQ(gtk_window_get_title(window), "Ключ");
      EXPECT_EQ(ControlLabel(window, winsupport::kInputPromptControl), "Пароль:");
      EXPECT_EQ(ControlLabel(window, compat::kIdOk), language.enter);
      EXPECT_EQ(ControlLabel(window, compat::kIdCancel), language.cancel);
      auto* edit = GTK_ENTRY(ControlWidget(window, winsupport::kInputEditControl, GTK_TYPE_ENTRY));
      ASSERT_NE(edit, nullptr);
      EXPECT_FALSE(gtk_entry_get_visibility(edit));  // masked
      EXPECT_EQ(gtk_entry_get_invisible_char(edit), gunichar('*'));
      EXPECT_EQ(gtk_window_get_focus(window), GTK_WIDGET(edit));
      // Every control stands where its dialog units say, in one font's base
      // units, and shows its whole text.
      const compat::DialogBaseUnits units = LaidOutUnits(window, dialog);
      EXPECT_GT(units.x, 0) << "the controls are not laid out from their dialog units";
      for (const compat::DialogControl& control : dialog.controls) {
        EXPECT_FALSE(IsCut(ControlWidget(window, control.id))) << control.id;
      }
      // Mixed Latin and Cyrillic text, so the value handed back must come through the conversion
      // to Windows-1251.
      gtk_entry_set_text(edit, "s3cret пароль");
      SaveScreenshot(window, std::string("input-dialog-password-") + language.name);
      SendKey(window, GDK_KEY_Return);
    }});
    std::string value = "initial";
    // The last argument asks for the masked entry checked above; 1 is the answer for a confirmed
    // dialog.
    EXPECT_EQ(winsupport::InputTextDialog(compat::Utf8ToCp1251("Ключ"), compat::Utf8ToCp1251("Пароль:"), value, true),
              1);
    EXPECT_EQ(value, compat::Utf8ToCp1251("s3cret пароль"));
  }
  const auto shown = dialogs_.Transcript();
  ASSERT_EQ(shown.size(), 2u);
  // Both language cases must leave the same mode, action and result; only the button texts differ.
  for (const ShownDialog& dialog : shown) {
    EXPECT_EQ(dialog.mode, "password");
    EXPECT_EQ(dialog.action, "type 102, click 1");
    EXPECT_EQ(dialog.result, "1");
  }
  // The transcript keeps the template's "&" marks, not GTK's "_".
  EXPECT_EQ(shown[1].buttons, "&Ввод | &Отмена");
}

// With false the entry shows its text, and the typed path comes back unchanged.
TEST_F(InputDialog, AnEditThatIsNoPasswordShowsItsText) {
  WindowDriver driver({[&](GtkWindow* window) {
    auto* edit = GTK_ENTRY(ControlWidget(window, winsupport::kInputEditControl, GTK_TYPE_ENTRY));
    EXPECT_TRUE(gtk_entry_get_visibility(edit));
    gtk_entry_set_text(edit, "/home/keys");
    SaveScreenshot(window, "input-dialog-text-en");
    Click(ControlWidget(window, compat::kIdOk));
  }});
  std::string value;
  EXPECT_EQ(winsupport::InputTextDialog("Folder", "Key folder:", value, false), 1);
  EXPECT_EQ(value, "/home/keys");
}

TEST_F(InputDialog, EscapeTheCloseBoxAndTheCancelMnemonicCancel) {
  struct Case {
    const char* way;
    std::function<void(GtkWindow*)> cancel;
  };
  // Escape and closing the window are both recorded as "close". Alt+C reaches Cancel through its
  // mnemonic and is recorded as a click on control 2.
  const Case cases[] = {
      {"close", [](GtkWindow* window) { SendKey(window, GDK_KEY_Escape); }},
      {"close", [](GtkWindow* window) { gtk_window_close(window); }},
      {"click 2", [](GtkWindow* window) { SendKey(window, GDK_KEY_c, GDK_MOD1_MASK); }},
  };
  for (const Case& c : cases) {
    // A fresh ScriptedDialogs per case, so its transcript holds only this case's dialog.
    testsupport::ScriptedDialogs dialogs;
    WindowDriver driver({[&](GtkWindow* window) {
      // Text is typed before cancelling, so the checks below show that cancelling throws it away.
      gtk_entry_set_text(GTK_ENTRY(ControlWidget(window, winsupport::kInputEditControl)), "typed");
      c.cancel(window);
    }});
    std::string value = "initial";
    EXPECT_EQ(winsupport::InputTextDialog("Key", "Password:", value, true), 0) << c.way;
    // A cancelled dialog leaves the caller's string as it was.
    EXPECT_EQ(value, "initial");
    const auto shown = dialogs.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].action, std::string("type 102, ") + c.way);
  }
}

}  // namespace
}  // namespace gtktest
