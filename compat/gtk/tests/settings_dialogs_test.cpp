// The provider's settings dialogs on the desktop host, shown by
// "cryptbridge.dll" when the dispatcher configures it: the main dialog and
// the advanced dialogs of its two groups, in English and in Russian, worked
// through their widgets as the user would, over a real settings file.
#include <functional>
#include <string>
#include <vector>

#include "compat/dialog_host.h"
#include "gtk_host_fixture.h"
#include "settings_dialog_fixture.h"
#include "shown_texts.h"

namespace gtktest {
namespace {

using settingstest::kChannelSection;
using settingstest::kCommonSection;
using settingstest::kSignSection;

// Control ids in the main dialog and its two advanced dialogs. 1013 below is also a control of the
// encryption advanced dialog, which does not clash because ControlWidget searches one window only.
constexpr int kDsCarrierEdit = 2001;
constexpr int kDsAdvanced = 2017;
constexpr int kChannelAdvanced = 1013;
constexpr int kIntermediateCaEdit = 1011;
constexpr int kDsCrlEdit = 2005;

class SettingsDialogs : public settingstest::SettingsDialogTest {
 protected:
  // The host is checked before the base SetUp, so without an X server nothing is prepared.
  void SetUp() override {
    std::string reason;
    if (!UseDesktopHost(reason)) GTEST_SKIP() << reason;
    SettingsDialogTest::SetUp();
  }

  // Decided by the primary id of the language the base fixture set up.
  bool Russian() const { return Texts().language.primary == hubtest::kRussian.primary; }
  std::string Text(const char* english, const char* russian) const { return Russian() ? russian : english; }
  std::string Screenshot(const char* dialog) const { return std::string(dialog) + (Russian() ? "-ru" : "-en"); }

  // The main dialog's texts. Both English groups carry the labels "Root key carrier directory:"
  // and "CA certificates directory:", which kSomeLabel checks only for presence, so one matching
  // label satisfies both entries.
  std::vector<ControlText> MainTexts() const {
    return {{kSomeLabel, Text("Digital signature", "ЭЦП")},
            {kSomeLabel, Text("Root key carrier directory:", "Корневой каталог ключевого носителя:")},
            {kSomeLabel, Text("CA certificates directory:", "Каталог с сертификатами доверенных УЦ:")},
            {kSomeLabel, Text("Digital sign key certificate file:", "Файл с сертификатом ключа подписи:")},
            {kSomeLabel, Text("Encryption", "Шифрование")},
            {kSomeLabel, Text("Root key carrier directory:", "Корневой каталог ключевого носителя СКЗИ:")},
            {kSomeLabel, Text("CA certificates directory:", "Каталог с сертификатами доверенных корневых УЦ:")},
            {kSomeLabel, Text("Encryption key certificate file:", "Файл с сертификатом ключа шифрования:")},
            {2002, "..."},
            {kDsAdvanced, Text("Advanced...", "Дополнительно...")},
            {1009, Text("Copy DS settings", "Копировать настройки ЭЦП")},
            {kChannelAdvanced, Text("Advanced...", "Дополнительно...")},
            {compat::kIdOk, "OK"},
            {compat::kIdCancel, Text("Cancel", "Отмена")}};
  }
};

TEST_P(SettingsDialogs, EachDialogShowsItsTemplateAndWritesWhatWasTypedOnOk) {
  using Step = WindowDriver::Step;
  // section and key name the value that OK must write. A null section means the settings file must
  // stay byte for byte as it was.
  struct Case {
    const char* dialog;
    std::vector<Step> steps;  // the main dialog first, then the advanced dialog it opens
    std::int32_t result;
    std::vector<std::string> shown;
    const char* section;  // null: nothing is written
    const char* key;
    std::string written;
  };
  const Case cases[] = {
      {"settings",
       {[&](GtkWindow* main) {
         // Typed before ExpectShows, so the screenshot shows the new path; OK then stores it as
         // pse_path.
         Type(main, kDsCarrierEdit, Path("new"));
         ExpectShows(main, Texts().mainCaption, MainTexts(), Screenshot("settings"));
         Click(ControlWidget(main, compat::kIdOk));
       }},
       1,
       {"dialog 2018: type 2001, click 1 -> 1"},
       kSignSection,
       "pse_path",
       Path("new")},
      {"settings-cancel",
       {[&](GtkWindow* main) {
         Type(main, kDsCarrierEdit, Path("new"));
         Click(ControlWidget(main, compat::kIdCancel));
       }},
       0,
       {"dialog 2018: type 2001, click 2 -> 2"},
       nullptr,
       nullptr,
       ""},
      {"encryption-advanced",
       {[&](GtkWindow* main) {
          // Advanced opens the second window, handled by the next step. OK on the main dialog
          // follows after that window has closed.
          Click(ControlWidget(main, kChannelAdvanced));
          Click(ControlWidget(main, compat::kIdOk));
        },
        [&](GtkWindow* advanced) {
          Type(advanced, kIntermediateCaEdit, Path("new/ca"));
          ExpectShows(advanced, Texts().channelCaption,
                      {{kSomeLabel,
                        Text("Intermediate CA certificates directory:", "Каталог с сертификатами промежуточных УЦ:")},
                       {kSomeLabel, Text("CRL files directory:", "Каталог с файлами списков отозванных сертификатов:")},
                       {kSomeLabel, Text("Encryption private key file:", "Файл с секретным ключем шифрования:")},
                       {1012, "..."},
                       {1013, Text("Copy DS settings", "Копировать настройки ЭЦП")},
                       {compat::kIdOk, Text("Apply", "Применить")},
                       {compat::kIdCancel, Text("Cancel", "Отмена")}},
                      Screenshot("settings-encryption-advanced"));
          Click(ControlWidget(advanced, compat::kIdOk));
        }},
       1,
       {"dialog 5000: type 1011, click 1 -> 1", "dialog 2018: click 1013, click 1 -> 1"},
       kChannelSection,
       "UNTRUSTED_CA_CERTS_DIR",
       Path("new/ca")},
      {"signature-advanced",
       {[&](GtkWindow* main) {
          Click(ControlWidget(main, kDsAdvanced));
          Click(ControlWidget(main, compat::kIdOk));
        },
        [&](GtkWindow* advanced) {
          Type(advanced, kDsCrlEdit, Path("new"));
          ExpectShows(advanced, Texts().signatureCaption,
                      {{kSomeLabel, Text("CRL files directory:", "Каталог с файлами списков отозванных сертификатов:")},
                       {kSomeLabel, Text("Digital sign private key file:", "Файл секретного ключа подписи:")},
                       {2006, "..."},
                       {2010, "..."},
                       {compat::kIdOk, Text("Apply", "Применить")},
                       {compat::kIdCancel, Text("Cancel", "Отмена")}},
                      Screenshot("settings-signature-advanced"));
          Click(ControlWidget(advanced, compat::kIdOk));
        }},
       1,
       {"dialog 5001: type 2005, click 1 -> 1", "dialog 2018: click 2017, click 1 -> 1"},
       kCommonSection,
       "CRLs_path",
       Path("new")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // Rewritten before each case, so no case sees what an earlier one wrote.
    testsupport::WriteBytes(providerSettings_, InitialSettings());
    // The transcript's length before this case, so only its own lines are compared.
    const std::size_t before = dialogs_.Transcript().size();
    WindowDriver driver(c.steps);
    EXPECT_EQ(Configure(), c.result) << err_.str();
    EXPECT_EQ(driver.StepsTaken(), c.steps.size());
    EXPECT_EQ(TranscriptFrom(dialogs_.Transcript(), before), c.shown);
    if (c.section != nullptr) {
      EXPECT_EQ(Setting(c.section, c.key), c.written);
    } else {
      EXPECT_EQ(SettingsBytes(), InitialSettings());  // a cancelled dialog writes nothing
    }
  }
}

// One instance per language from BothLanguages, named by LanguageName.
INSTANTIATE_TEST_SUITE_P(BothLanguages, SettingsDialogs, settingstest::BothLanguages(), settingstest::LanguageName);

}  // namespace
}  // namespace gtktest
