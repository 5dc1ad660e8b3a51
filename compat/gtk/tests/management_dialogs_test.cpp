// The dispatcher's provider management dialogs on the desktop host, shown by
// "CipherHub.dll" itself over fake providers: the list, adding a provider and
// installing a certificate, in English and in Russian, worked through their
// widgets as the user would.
#include <functional>
#include <string>
#include <vector>

#include "compat/dialog_host.h"
#include "gtk_host_fixture.h"
#include "management_fixture.h"
#include "shown_texts.h"

namespace gtktest {
namespace {

// Control ids of the provider list (dialog 1000), the add dialog and the certificate dialog. The
// same number may name different controls in different windows, because ControlWidget searches one
// window only.
constexpr int kSelect = 1;
constexpr int kClose = 2;
constexpr int kProviderList = 1002;
constexpr int kAdd = 1003;
constexpr int kInstallCertificate = 1017;
constexpr int kSectionEdit = 1009;
constexpr int kEToken = 1019;
constexpr int kCertificateEdit = 1021;

class ManagementDialogs : public hubtest::ManagementTest {
 protected:
  // Checked first, so that without an X server no certificate is written and nothing is started.
  void SetUp() override {
    std::string reason;
    if (!UseDesktopHost(reason)) GTEST_SKIP() << reason;
    testsupport::WriteBytes(certificate_, "certificate");
    Start(settings_);
  }

  // For example "add-provider" becomes "add-provider-ru" in the Russian instance.
  std::string Screenshot(const char* dialog) const { return std::string(dialog) + (Russian() ? "-ru" : "-en"); }

  // Members are initialized in declaration order, and settings_ uses lumo_, so lumo_ must stay
  // above it.
  const std::string lumo_ = hubtest::FakeModule("Lumo_Pr.dll");
  const std::string settings_ =
      hubtest::SettingsText({{"Bridge", hubtest::FakeModule("fake_provider.dll"), ""}, {"Lumo", lumo_, ""}});
  const std::string certificate_ = dir_.File("signer.cer");
};

// Null when the window has no tree view under the list's id.
GtkTreeView* ListOf(GtkWindow* dialog) {
  return GTK_TREE_VIEW(ControlWidget(dialog, kProviderList, GTK_TYPE_TREE_VIEW));
}

TEST_P(ManagementDialogs, EachDialogShowsItsTemplateAndDoesWhatTheUserAsks) {
  using Step = WindowDriver::Step;
  // steps holds one step per window, in the order the windows open. result is ShowList's return,
  // chosen the value of chosen_ afterwards, and shown the transcript lines this case adds.
  struct Case {
    const char* dialog;
    std::vector<Step> steps;  // the list first, then each window it opens
    std::int32_t result;
    std::string chosen;
    std::vector<std::string> shown;
    std::function<void()> check;
  };
  // Taken before any case runs, so the cancel case can show that nothing was registered.
  const std::vector<std::string> registered = Registered();
  const Case cases[] = {
      {"provider-list-select",
       {[&](GtkWindow* list) {
         ASSERT_NE(ListOf(list), nullptr);
         EXPECT_EQ(ListTexts(ListOf(list)),
                   (std::vector<std::string>{"Bridge [SignalComMessageAndSSLPro]", "Lumo [FakeLumo]"}));
         // Row 1 is the second row, "Lumo [FakeLumo]". Selecting it and pressing Select makes
         // ShowList return 1 with chosen_ "FakeLumo".
         SelectRow(ListOf(list), 1);
         ExpectShows(list, Text("Cryptographic providers", "Крипто-провайдеры"),
                     {{kSomeLabel, Text("Available crypto providers list", "Список установленных крипто-провайдеров")},
                      {kSelect, Text("_Select", "_Выбрать")}},
                     Screenshot("provider-list-selected"));
         Click(ControlWidget(list, kSelect));
       }},
       1,
       "FakeLumo",
       {"dialog 1000: select 1002 1, click 1 -> 1"},
       [] {}},
      {"add-provider-cancel",
       {[&](GtkWindow* list) {
          // Add opens the add dialog, which the next step handles. Close is clicked only after
          // that dialog has ended.
          Click(ControlWidget(list, kAdd));
          Click(ControlWidget(list, kClose));
        },
        [&](GtkWindow* add) {
          Type(add, kSectionEdit, "Typed");
          ExpectShows(add, Text("Add new crypto provider", "Добавление крипто-провайдера"),
                      {{kSomeLabel, Text("Name", "Название")},
                       {kSomeLabel, Text("Description", "Описание")},
                       {kSomeLabel, Text("Provider DLL module name", "Файл исполняемого модуля")},
                       {kSomeLabel, Text("Provider settings INI-file name", "Файл настроек крипто-провайдера")},
                       {1011, "..."},
                       {1013, "..."},
                       {compat::kIdOk, Text("_Add", "_Добавить")},
                       {compat::kIdCancel, Text("_Cancel", "_Отмена")}},
                      Screenshot("add-provider"));
          Click(ControlWidget(add, compat::kIdCancel));
        }},
       0,
       "",
       {"dialog 1001: type 1009, click 2 -> 0", "dialog 1000: click 1003, click 2 -> 0"},
       [&] {
         // A cancelled add changes neither the settings file nor the registered providers.
         EXPECT_EQ(SettingsBytes(), settings_);
         EXPECT_EQ(Registered(), registered);
       }},
      {"install-certificate",
       {[&](GtkWindow* list) {
          SelectRow(ListOf(list), 1);
          Click(ControlWidget(list, kInstallCertificate));
          Click(ControlWidget(list, kClose));
        },
        [&](GtkWindow* install) {
          // A click on the eToken radio button must leave it active.
          Click(ControlWidget(install, kEToken));
          EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(ControlWidget(install, kEToken))));
          Type(install, kCertificateEdit, certificate_);
          ExpectShows(install, Text("Certificate installation", "Установка сертификата"),
                      {{kSomeLabel, Text("Select key pair storage:", "Укажите носитель ключевой пары:")},
                       {1018, "JaCarta"},
                       {kEToken, "eToken"},
                       {1020, "Standard Key Storage"},
                       {kSomeLabel, Text("Choose certificate:", "Укажите файл сертификата:")},
                       {1022, Text("Select", "Выбрать")},
                       {compat::kIdOk, Text("Install", "Установить")},
                       {compat::kIdCancel, Text("Cancel", "Отмена")}},
                      Screenshot("install-certificate"));
          Click(ControlWidget(install, compat::kIdOk));
        },
        [&](GtkWindow* box) {
          GtkWidget* text = FindWidget(GTK_WIDGET(box), "message-text", GTK_TYPE_LABEL);
          ASSERT_NE(text, nullptr);
          EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(text)),
                       Text("Certificate installed successfully", "Установка сертификата прошла успешно"));
          Click(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), compat::kIdOk));
        }},
       0,
       "",
       {"message-box: ok -> ok", "dialog 105: click 1019, type 1021, click 1 -> 1",
        "dialog 1000: select 1002 1, click 1017, click 2 -> 0"},
       [&] {
         hubtest::FakeProbe lumo(lumo_);
         EXPECT_EQ(lumo.LastKeyStorageKind(), 1);  // eToken
         EXPECT_EQ(lumo.LastCertificateFile(), certificate_);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // The transcript's length before this case, so TranscriptFrom returns only this case's lines.
    const std::size_t before = Shown().size();
    WindowDriver driver(c.steps);
    EXPECT_EQ(ShowList({}), c.result);
    // Each step ran, so every expected window appeared.
    EXPECT_EQ(driver.StepsTaken(), c.steps.size());
    EXPECT_EQ(chosen_, c.chosen);
    EXPECT_EQ(TranscriptFrom(Shown(), before), c.shown);
    c.check();
  }
}

// One instance per language in kDialogLanguages, named by LanguageName.
INSTANTIATE_TEST_SUITE_P(Languages, ManagementDialogs, testing::ValuesIn(hubtest::kDialogLanguages),
                         hubtest::LanguageName);

}  // namespace
}  // namespace gtktest
