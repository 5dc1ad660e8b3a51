// The buttons of the settings dialogs: the "..." buttons that browse for a
// folder or choose a file with their titles and filters, and the buttons
// that copy the digital signature settings into the encryption settings.
#include "settings_dialog_fixture.h"

namespace settingstest {
namespace {

using SettingsButtons = SettingsDialogTest;

// For each path button, the test clicks it, chooses a path and confirms. It then checks the
// written key and reads the chooser's caption, filters and starting text back from the transcript.
TEST_P(SettingsButtons, EachPathButtonOffersItsTitleAndFiltersAndFillsItsField) {
  struct Case {
    const char* opens;  // the advanced dialog's button, if any
    int button;
    // Member pointers into DialogLanguage select the expected text from whichever language the
    // test runs in.
    const char* DialogLanguage::*title;
    const char* DialogLanguage::*filters;  // null for a folder
    std::string chosen;
    const char* section;
    const char* key;
    std::string written;
  };
  const Case cases[] = {
      {nullptr, 2002, &DialogLanguage::selectCarrier, nullptr, Path("new"), kSignSection, "pse_path", Path("new")},
      {nullptr, 2004, &DialogLanguage::selectTrustedCa, nullptr, Path("new/ca"), kCommonSection, "CAs_path",
       Path("new/ca")},
      // The chosen filter's extension completes a name typed without one.
      {nullptr, 2008, &DialogLanguage::selectCertificate, &DialogLanguage::certificateFilters, Path("new/my"),
       kSignSection, "sign_cert_file_name", Path("new/my.cer")},
      {nullptr, 1002, &DialogLanguage::selectCarrier, nullptr, Path("new"), kChannelSection, "PSE_PATH", Path("new")},
      {nullptr, 1004, &DialogLanguage::selectTrustedCa, nullptr, Path("new/ca"), kChannelSection,
       "TRUSTED_CA_CERTS_DIR", Path("new/ca")},
      {nullptr, 1008, &DialogLanguage::selectCertificate, &DialogLanguage::certificateFilters, Path("new/my.cer"),
       kChannelSection, "CIPHER_CERT_FILE_NAME", Path("new/my.cer")},
      {"click 2017", 2006, &DialogLanguage::selectCrl, nullptr, Path("new"), kCommonSection, "CRLs_path", Path("new")},
      {"click 2017", 2010, &DialogLanguage::selectKey, &DialogLanguage::keyFilters, Path("ds/sign"), kSignSection,
       "sign_key_file_name", Path("ds/sign.key")},
      {"click 1013", 1012, &DialogLanguage::selectSubordinateCa, nullptr, Path("new/ca"), kChannelSection,
       "UNTRUSTED_CA_CERTS_DIR", Path("new/ca")},
      {"click 1013", 1006, &DialogLanguage::selectCrl, nullptr, Path("new"), kChannelSection, "CRL_FILES_DIR",
       Path("new")},
      {"click 1013", 1010, &DialogLanguage::selectKey, &DialogLanguage::keyFilters, Path("ch/cipher"), kChannelSection,
       "CIPHER_KEY_FILE_NAME", Path("ch/cipher.key")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    testsupport::WriteBytes(providerSettings_, InitialSettings());
    // This is read before any edit, because a folder chooser is expected to start from the field's
    // current value.
    const std::string before = Setting(c.section, c.key);
    // A button of an advanced dialog needs that dialog opened first and confirmed afterwards. The
    // queue is then: open, click, choose, ok for the advanced dialog, ok for the main one.
    if (c.opens != nullptr) Queue({c.opens});
    Queue({"click " + std::to_string(c.button), "choose " + c.chosen});
    if (c.opens != nullptr) Queue({"ok"});
    Queue({"ok"});
    EXPECT_EQ(Configure(), 1) << dialogs_.TranscriptText();
    EXPECT_EQ(Setting(c.section, c.key), c.written);

    // A file chooser appears in the transcript as a save-file line and a folder chooser as a
    // folder line. Each case clicks only one button, so the last line of that kind is its chooser.
    const testsupport::ShownDialog chooser = LastShown(c.filters != nullptr ? "save-file" : "folder");
    EXPECT_EQ(chooser.caption, Texts().*c.title);
    if (c.filters != nullptr) {
      // The transcript records the filter string in the buttons field.
      EXPECT_EQ(chooser.buttons, Texts().*c.filters);
    } else {
      EXPECT_EQ(chooser.text, before);  // a folder is browsed for from the field's folder
    }
    // The result is the path as chosen, before any extension is added. For example, new/my is
    // recorded while new/my.cer is written.
    EXPECT_EQ(chooser.result, c.chosen);
  }
}

// Cancelling both choosers before confirming leaves the initial carrier and certificate values in
// place.
TEST_P(SettingsButtons, ACancelledChooserLeavesTheFieldAsItWas) {
  Queue({"click 2002", "cancel", "click 2008", "cancel", "ok"});
  EXPECT_EQ(Configure(), 1) << dialogs_.TranscriptText();
  EXPECT_EQ(Setting(kSignSection, "pse_path"), Path("ds/pse"));
  EXPECT_EQ(Setting(kSignSection, "sign_cert_file_name"), Path("ds/sign.cer"));
}

// Button 1009 copies the signature group's carrier, CA folder and certificate into the encryption
// group. The encryption keys are written absolute under the base folder, while the signature's own
// pse_path stays relative as typed.
TEST_P(SettingsButtons, CopyDsSettingsGivesTheEncryptionGroupTheSignaturesCarrierCaAndCertificate) {
  Queue({"type 2001 ds/pse", "type 2003 ds/ca", "type 2007 ds/sign.cer", "click 1009", "ok"});
  EXPECT_EQ(Configure(), 1) << dialogs_.TranscriptText();
  EXPECT_EQ(Setting(kChannelSection, "PSE_PATH"), Path("ds/pse"));
  EXPECT_EQ(Setting(kChannelSection, "TRUSTED_CA_CERTS_DIR"), Path("ds/ca"));
  EXPECT_EQ(Setting(kChannelSection, "CIPHER_CERT_FILE_NAME"), Path("ds/sign.cer"));
  EXPECT_EQ(Setting(kSignSection, "pse_path"), "ds/pse");
}

// The first "click 1013" opens the encryption advanced dialog and the second, inside it, presses
// its copy button. The two oks confirm the advanced dialog and then the main one.
TEST_P(SettingsButtons, CopyDsSettingsOfTheEncryptionAdvancedDialogTakesTheSignaturesKeyAndCrls) {
  // The advanced dialog copies the values as the signature's advanced dialog left them.
  Queue({"click 2017", "type 2005 old", "type 2009 old/my.cer", "ok",  //
         "click 1013", "click 1013", "ok", "ok"});
  EXPECT_EQ(Configure(), 1) << dialogs_.TranscriptText();
  EXPECT_EQ(Setting(kChannelSection, "CRL_FILES_DIR"), Path("old"));
  EXPECT_EQ(Setting(kChannelSection, "CIPHER_KEY_FILE_NAME"), Path("old/my.cer"));
  // The signature side has no subordinate CA folder to copy, so this key keeps its initial value.
  EXPECT_EQ(Setting(kChannelSection, "UNTRUSTED_CA_CERTS_DIR"), Path("ch/inter"));
  // The signature side keeps the relative text as typed, while the encryption copy is written
  // absolute.
  EXPECT_EQ(Setting(kCommonSection, "CRLs_path"), "old");
}

// Every test of this suite runs in both languages.
INSTANTIATE_TEST_SUITE_P(BothLanguages, SettingsButtons, BothLanguages(), LanguageName);

}  // namespace
}  // namespace settingstest
