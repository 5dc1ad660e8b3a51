// The key carrier directory as the root of its group's CA directory and
// certificate: a new carrier takes along the fields that lie below the
// previous one, and only those.
#include "compat/profile.h"
#include "settings_dialog_fixture.h"

namespace settingstest {
namespace {

using CarrierRoot = SettingsDialogTest;

// One settings group of the main dialog: the control ids that scripts type into and click, and the
// sections and keys of its carrier, CA directory and certificate in the settings file.
struct Group {
  const char* name;
  int carrierField;
  int browseButton;
  // The group's carrier, CA directory and certificate keys.
  const char* carrierSection;
  const char* carrierKey;
  const char* caSection;
  const char* caKey;
  const char* certificateSection;
  const char* certificateKey;
};

// The signature group keeps its CA directory in the common section, apart from its other two keys,
// while the encryption group keeps all three in its own section, so both layouts are exercised.
const Group kGroups[] = {
    {"digital signature", 2001, 2002, kSignSection, "pse_path", kCommonSection, "CAs_path", kSignSection,
     "sign_cert_file_name"},
    {"encryption", 1001, 1002, kChannelSection, "PSE_PATH", kChannelSection, "TRUSTED_CA_CERTS_DIR", kChannelSection,
     "CIPHER_CERT_FILE_NAME"},
};

TEST_P(CarrierRoot, FieldsBelowThePreviousCarrierMoveBelowTheNewOne) {
  struct Case {
    const char* name;
    std::string carrier, ca, certificate;  // as the settings file has them
    std::vector<std::string> steps;        // with %F for the group's carrier field, %B for its browse button
    std::string movedCa, movedCertificate;
  };
  // Both folders, and their ca subfolders, are among the fixture's created directories, so every
  // path in the cases below exists on disk.
  const std::string old = Path("old"), moved = Path("new");
  const Case cases[] = {
      {"typed", old, old + "/ca", old + "/my.cer", {"type %F " + moved}, moved + "/ca", moved + "/my.cer"},
      {"browsed for",
       old,
       old + "/ca",
       old + "/my.cer",
       {"click %B", "choose " + moved},
       moved + "/ca",
       moved + "/my.cer"},
      {"a sibling whose name begins with the carrier's",
       old,
       Path("oldca"),
       old + "/my.cer",
       {"type %F " + moved},
       Path("oldca"),
       moved + "/my.cer"},
      {"closing separators of either",
       old + "/",
       old + "/ca",
       old + "\\my.cer",
       {"type %F " + moved + "\\"},
       moved + "/ca",
       moved + "\\my.cer"},
      {"changed twice",
       old,
       old + "/ca",
       old + "/my.cer",
       {"type %F " + moved, "type %F " + old},
       old + "/ca",
       old + "/my.cer"},
  };
  for (const Group& group : kGroups) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(group.name) + ", " + c.name);
      // Each case starts again from the initial settings and overwrites only the group's three
      // keys, so one case's result cannot carry into the next.
      testsupport::WriteBytes(providerSettings_, InitialSettings());
      compat::WritePrivateProfileString(group.carrierSection, group.carrierKey, c.carrier, providerSettings_);
      compat::WritePrivateProfileString(group.caSection, group.caKey, c.ca, providerSettings_);
      compat::WritePrivateProfileString(group.certificateSection, group.certificateKey, c.certificate,
                                        providerSettings_);
      // The step is copied so that its placeholders can be filled in. For the encryption group,
      // "type %F new" becomes "type 1001 new" and "click %B" becomes "click 1002". Only the first
      // occurrence of each placeholder is replaced.
      for (std::string step : c.steps) {
        if (const std::size_t at = step.find("%F"); at != std::string::npos) {
          step.replace(at, 2, std::to_string(group.carrierField));
        }
        if (const std::size_t at = step.find("%B"); at != std::string::npos) {
          step.replace(at, 2, std::to_string(group.browseButton));
        }
        Queue({step});
      }
      Queue({"ok"});
      // On failure the assertion prints the whole transcript of what was shown.
      ASSERT_EQ(Configure(), 1) << dialogs_.TranscriptText();
      EXPECT_EQ(Setting(group.caSection, group.caKey), c.movedCa);
      EXPECT_EQ(Setting(group.certificateSection, group.certificateKey), c.movedCertificate);
    }
  }
}

// The key file and CRL folder are edited only in the advanced dialog, so they keep their old paths
// even though those paths lie below the old carrier.
TEST_P(CarrierRoot, TheAdvancedDialogsFieldsStayWhereTheyWere) {
  testsupport::WriteBytes(providerSettings_, InitialSettings());
  compat::WritePrivateProfileString(kSignSection, "pse_path", Path("old"), providerSettings_);
  compat::WritePrivateProfileString(kSignSection, "sign_key_file_name", Path("old/my.cer"), providerSettings_);
  compat::WritePrivateProfileString(kCommonSection, "CRLs_path", Path("old/ca"), providerSettings_);
  Queue({"type 2001 " + Path("new"), "ok"});
  ASSERT_EQ(Configure(), 1) << dialogs_.TranscriptText();
  EXPECT_EQ(Setting(kSignSection, "sign_key_file_name"), Path("old/my.cer"));
  EXPECT_EQ(Setting(kCommonSection, "CRLs_path"), Path("old/ca"));
}

// Each test runs once per entry of BothLanguages, and LanguageName names each run.
INSTANTIATE_TEST_SUITE_P(BothLanguages, CarrierRoot, BothLanguages(), LanguageName);

}  // namespace
}  // namespace settingstest
