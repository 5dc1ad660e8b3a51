// The input dialog with the user's part played from a script.
#include "winsupport/input_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "compat/text1251.h"
#include "scripted_dialogs.h"
#include "winsupport/language.h"

namespace {

using testsupport::ShownDialog;

class InputDialog : public testing::Test {
 protected:
  // The current language is process state that ShowsTheTemplateOfTheCurrentLanguage changes, so it
  // is reset after every test; otherwise a later test would get the Russian template, or no dialog
  // at all.
  void TearDown() override { winsupport::SetCurrentLanguage(winsupport::kDefaultLanguage); }

  // Queues the scripted user's actions and records each shown dialog for the second and third
  // tests.
  testsupport::ScriptedDialogs dialogs_;
};

TEST_F(InputDialog, HandsBackWhatWasTypedOnlyWhenConfirmed) {
  // queued is the user's action: "ok" followed by the typed text, "cancel", or nothing. shown is
  // the single expected transcript entry: template, caption, prompt, buttons, edit kind, action
  // and result.
  struct Case {
    const char* queued;  // null: nothing queued
    bool password;
    int result;
    std::string value;
    ShownDialog shown;
  };
  // A bare "ok" still replaces value, here with an empty text. Cancelling and having no action
  // both return 0 and leave "initial" as it was. Only the non-password case shows the kind "edit".
  const Case cases[] = {
      {"ok s3cret", true, 1, "s3cret", {"dialog 110", "Key", "Password:", "&Enter | &Cancel", "password", "ok", "1"}},
      {"ok \xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87",
       false,
       1,
       "\xCA\xEB\xFE\xF7",  // Cyrillic, typed as UTF-8
       {"dialog 110", "Key", "Password:", "&Enter | &Cancel", "edit", "ok", "1"}},
      {"ok", true, 1, "", {"dialog 110", "Key", "Password:", "&Enter | &Cancel", "password", "ok", "1"}},
      {"cancel", true, 0, "initial", {"dialog 110", "Key", "Password:", "&Enter | &Cancel", "password", "cancel", "0"}},
      {nullptr, true, 0, "initial", {"dialog 110", "Key", "Password:", "&Enter | &Cancel", "password", "none", "0"}},
  };
  for (const Case& c : cases) {
    // A fresh recorder per case, so each transcript holds just that case's one dialog.
    testsupport::ScriptedDialogs dialogs;
    if (c.queued != nullptr) dialogs.Queue({c.queued});
    std::string value = "initial";
    EXPECT_EQ(winsupport::InputTextDialog("Key", "Password:", value, c.password), c.result) << c.shown.action;
    EXPECT_EQ(value, c.value) << c.shown.action;
    EXPECT_EQ(dialogs.Transcript(), std::vector<ShownDialog>{c.shown});
  }
}

TEST_F(InputDialog, CutsTheTitleAndPromptShownAndTheTextHandedBack) {
  // 1500 typed characters is more than kInputValueMax, so the value handed back is cut to that
  // length.
  dialogs_.Queue({"ok " + std::string(1500, 'x')});
  std::string value;
  // The prompt is cut to kInputTitleMax as well, like the title.
  EXPECT_EQ(winsupport::InputTextDialog(std::string(600, 't'), std::string(600, 'p'), value, false), 1);
  EXPECT_EQ(value, std::string(winsupport::kInputValueMax, 'x'));
  const auto shown = dialogs_.Transcript();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, std::string(winsupport::kInputTitleMax, 't'));
  EXPECT_EQ(shown[0].text, std::string(winsupport::kInputTitleMax, 'p'));
}

TEST_F(InputDialog, ShowsTheTemplateOfTheCurrentLanguage) {
  dialogs_.Queue({"ok"});
  winsupport::SetCurrentLanguage({0x19, 1, 1});
  std::string value;
  EXPECT_EQ(winsupport::InputTextDialog("Key", "Password:", value, true), 1);
  // A language the module has no template in: nothing is shown, as when cancelled.
  winsupport::SetCurrentLanguage({0x07, 1, 1});
  value = "initial";
  // The one queued "ok" was used up by the first call, and here no dialog is shown; the single
  // transcript entry below proves it.
  EXPECT_EQ(winsupport::InputTextDialog("Key", "Password:", value, true), 0);
  EXPECT_EQ(value, "initial");
  const auto shown = dialogs_.Transcript();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].buttons, "&Ввод | &Отмена");
}

}  // namespace
