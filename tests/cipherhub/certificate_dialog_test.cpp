// Installing a certificate through the dispatcher's own dialog, for a provider
// that wants the key storage and the certificate file chosen first. Every test
// runs in English and in Russian.
#include "environment_setting.h"
#include "management_fixture.h"

namespace hubtest {
namespace {

using testsupport::ShownDialog;

// Path of the fake provider that the settings register under the section "Lumo"; FakeProbe later
// opens the module by this same path to read what the provider received.
const std::string kLumo = FakeModule("Lumo_Pr.dll");

class CertificateDialog : public ManagementTest {
 protected:
  void SetUp() override {
    // The certificate file must exist before any test chooses or types it, so it is written before
    // the dispatcher starts.
    testsupport::WriteBytes(certificate_, "certificate");
    // Only the Lumo section is registered, and its third field is empty, so SettingsText writes no
    // IniFile line for it.
    Start(SettingsText({{"Lumo", kLumo, ""}}));
  }

  // Opens the certificate dialog from the list and plays the actions there.
  // What was shown meanwhile, the list left out; the dialog itself comes last.
  std::vector<ShownDialog> Install(const std::vector<std::string>& actions) {
    // Counts the dialogs shown before this install, so that the erase below can drop exactly that
    // many from the front and keep only this install's dialogs.
    const std::size_t before = Shown().size();
    // These two queued actions open the certificate dialog from the list before the caller's
    // actions run; the final "close" shuts the list after the dialog has returned.
    dialogs_.Queue({"select 1002 0", "click 1017"});
    for (const std::string& action : actions) dialogs_.Queue({action});
    dialogs_.Queue({"close"});
    char name[64] = "";
    EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_ConfigCryptoProviders)(nullptr, name, sizeof name, 3), 0);
    // Every queued action must have been consumed; any that are left mean the dialogs ended sooner
    // than the test expected.
    EXPECT_EQ(dialogs_.Queued(), std::vector<std::string>()) << "actions left untaken";
    std::vector<ShownDialog> shown = Shown();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
    // The list closes last, so removing it leaves the certificate dialog ("dialog 105") as the
    // back element that the check below and the callers read.
    shown.pop_back();
    // An empty result is compared as "" so that the check fails instead of calling back() on an
    // empty vector.
    EXPECT_EQ(shown.empty() ? "" : shown.back().kind, "dialog 105");
    return shown;
  }

  // The expected message box: the installation caption, the given text and icon, and "ok"
  // everywhere else. Text gives the English or the Russian string for the language the test runs
  // in.
  ShownDialog Box(const std::string& text, const char* icon) const {
    return {"message-box", Text("Certificate installation", "Установка сертификата"), text, "ok", icon, "ok", "ok"};
  }
  ShownDialog Success() const {
    return Box(Text("Certificate installed successfully", "Установка сертификата прошла успешно"), "information");
  }
  ShownDialog AskForFile() const {
    return {"message-box", Text("Error", "Ошибка"), Text("Select certificate file", "Выберите файл сертификата"),
            "ok", "error", "ok", "ok"};
  }

  // The certificate lives in the test's folder, and its full path is also what the fake provider
  // must report as the file it installed.
  const std::string certificate_ = dir_.File("signer.cer");
};

// Each case clicks its radios in order and expects the key storage kind that the provider last
// received. The last click decides, so "1018" then "1020" gives 3, the same as clicking nothing.
TEST_P(CertificateDialog, InstallsTheChosenCertificateOnTheChosenStorage) {
  struct Case {
    std::vector<std::string> radios;
    std::int32_t kind;
  };
  const Case cases[] = {
      {{}, 3},  // the standard key storage, checked at the start
      {{"click 1018"}, 2},
      {{"click 1019"}, 1},
      {{"click 1018", "click 1020"}, 3},
      {{"click 1019", "click 1018"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> actions = c.radios;
    // After the radios, the actions choose the file through the open-file dialog, start the
    // installation with "click 1" and acknowledge the success box with "ok".
    actions.insert(actions.end(), {"click 1022", "choose " + certificate_, "click 1", "ok"});
    const std::vector<ShownDialog> shown = Install(actions);
    // Three dialogs are expected: the file chooser, the success box, and the certificate dialog
    // itself, which closes with result "1" after the success.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], (ShownDialog{"open-file", Text("Select certificate file", "Выберите сертификат"), "",
                                     "Certificate Files|*.cer", "1", "choose", certificate_}));
    EXPECT_EQ(shown[1], Success());
    EXPECT_EQ(shown[2].result, "1");
    // The probe is built inside the loop, so each case reads what the provider recorded during
    // that case's install.
    FakeProbe lumo(kLumo);
    EXPECT_EQ(lumo.LastKeyStorageKind(), c.kind);
    EXPECT_EQ(lumo.LastCertificateFile(), certificate_);
  }
}

TEST_P(CertificateDialog, ShowsItsTemplateInTheDispatchersLanguage) {
  // Clicking 2 alone closes the dialog with result "0", and the provider's install function must
  // never have been called.
  const ShownDialog dialog = Install({"click 2"}).back();
  EXPECT_EQ(dialog.caption, Text("Certificate installation", "Установка сертификата"));
  EXPECT_EQ(dialog.text, Text("Choose certificate:", "Укажите файл сертификата:"));
  EXPECT_EQ(dialog.buttons, Text("Select | Install | Cancel", "Выбрать | Установить | Отмена"));
  EXPECT_EQ(dialog.result, "0");
  EXPECT_EQ(FakeProbe(kLumo).CallCount("CPAPI_InstallCertificate"), 0);
}

TEST_P(CertificateDialog, InstallWithoutACertificateFileAsksForOne) {
  // The edit starts empty, and then only blanks are typed into it; both times "click 1" shows
  // AskForFile, so text made only of whitespace counts as no file.
  const std::vector<ShownDialog> shown = Install({"click 1", "ok", "type 1021  \t ", "click 1", "ok", "click 2"});
  EXPECT_EQ(shown, (std::vector<ShownDialog>{AskForFile(), AskForFile(), shown.back()}));
  EXPECT_EQ(shown.back().result, "0");
  EXPECT_EQ(FakeProbe(kLumo).CallCount("CPAPI_InstallCertificate"), 0);
}

// The user may try again after the provider refused, until it succeeds or the user gives up.
TEST_P(CertificateDialog, AFailedInstallationKeepsTheDialogOpen) {
  // missing.cer is never written. The provider's first attempt therefore fails and its text is
  // shown in an error box, while the dialog stays open for a second try with the real file.
  const std::string missing = dir_.File("missing.cer");
  std::vector<ShownDialog> shown =
      Install({"type 1021 " + missing, "click 1", "ok", "type 1021 " + certificate_, "click 1", "ok"});
  EXPECT_EQ(shown, (std::vector<ShownDialog>{Box("Certificate file not found", "error"), Success(), shown.back()}));
  EXPECT_EQ(shown.back().result, "1");

  // With this setting the fake provider's install fails without a text. Both clicks then show
  // nothing, and the dialog stays open until "click 2".
  testsupport::EnvironmentSetting silent("FAKE_PROVIDER_FAIL", "CPAPI_InstallCertificate=");
  shown = Install({"type 1021 " + certificate_, "click 1", "click 1", "click 2"});
  EXPECT_EQ(shown.size(), 1u);  // a failure without a text is not shown
  EXPECT_EQ(shown.back().result, "0");
  // Four calls in all: two in the first install (the missing file, then the real one) and two
  // failed clicks in the second.
  EXPECT_EQ(FakeProbe(kLumo).CallCount("CPAPI_InstallCertificate"), 4);
}

TEST_P(CertificateDialog, ATypedFileIsCutAtItsLimitAndAChosenOneIsRefused) {
  // 300 characters in all. The provider receives only the first 259 of them and then reports that
  // the file is not found.
  const std::string typed = "/" + std::string(299, 't');
  std::vector<ShownDialog> shown = Install({"type 1021 " + typed, "click 1", "ok", "click 2"});
  EXPECT_EQ(shown.front(), Box("Certificate file not found", "error"));
  EXPECT_EQ(FakeProbe(kLumo).LastCertificateFile(), typed.substr(0, 259));

  // A chosen path longer than the limit is refused with a message naming the path. It is not put
  // into the edit, so installing afterwards asks for a file.
  const std::string chosen = dir_.File(std::string(260, 'c') + ".cer");
  shown = Install({"click 1022", "choose " + chosen, "ok", "click 1", "ok", "click 2"});
  // Four dialogs: the chooser, the too-long message, the AskForFile box, and the dialog itself.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1].text, Text("The path \"", "Путь \"") + chosen +
                               Text("\" is longer than 259 characters and can not be used.",
                                    "\" длиннее 259 символов и не может быть использован."));
  EXPECT_EQ(shown[2], AskForFile());  // the edit stayed empty
}

// Runs every test once for each entry of kDialogLanguages, and names each run with LanguageName.
INSTANTIATE_TEST_SUITE_P(Languages, CertificateDialog, testing::ValuesIn(kDialogLanguages), LanguageName);

}  // namespace
}  // namespace hubtest
