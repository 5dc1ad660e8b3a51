// The checks of the settings dialogs' fields when they are confirmed: what
// the user is told, that nothing is written while a field fails, that the
// dialog stays open for a correction, and token paths, which pass unchecked.
#include "settings_dialog_fixture.h"

namespace settingstest {
namespace {

using SettingsValidation = SettingsDialogTest;

// The steps before the dialog's OK or Apply, what the error box then says
// ("message" or "message\nline"), and which dialog it came from.
struct Refusal {
  const char* name;
  const char* opens;  // the advanced dialog's button, if the refusal is there
  std::vector<std::string> steps;
  const char* DialogLanguage::*message;
  const char* DialogLanguage::*missingLine;  // null: the message alone
  std::string missingPath;
};

std::string BoxText(const DialogLanguage& texts, const Refusal& refusal) {
  std::string text = texts.*refusal.message;
  if (refusal.missingLine != nullptr) text += "\n" + Filled(texts.*refusal.missingLine, refusal.missingPath);
  return text;
}

TEST_P(SettingsValidation, AFieldThatFailsIsNamedInAnErrorBoxAndNothingIsWritten) {
  using L = DialogLanguage;
  const std::string missing = Path("missing");
  const Refusal refusals[] = {
      {"no digital signature carrier", nullptr, {"type 2001"}, &L::carrierNotSet, nullptr, ""},
      {"missing carrier", nullptr, {"type 2001 " + missing}, &L::carrierNotSet, &L::directoryNotExist, missing},
      // A relative path is named as the absolute path that was looked for.
      {"relative missing carrier",
       nullptr,
       {"type 2001 .\\nokeys"},
       &L::carrierNotSet,
       &L::directoryNotExist,
       Path("nokeys")},
      {"carrier that is a file",
       nullptr,
       {"type 2001 " + Path("ds/sign.cer")},
       &L::carrierNotSet,
       &L::directoryNotExist,
       Path("ds/sign.cer")},
      {"no CA directory", nullptr, {"type 2003"}, &L::trustedCaUndefined, nullptr, ""},
      {"missing CA directory",
       nullptr,
       {"type 2003 " + missing},
       &L::trustedCaUndefined,
       &L::directoryNotExist,
       missing},
      {"missing certificate", nullptr, {"type 2007 " + missing}, &L::certificateNotSet, &L::fileNotExist, missing},
      {"certificate that is a folder",
       nullptr,
       {"type 2007 " + Path("ds")},
       &L::certificateNotSet,
       &L::fileNotExist,
       Path("ds")},
      // The digital signature group is checked first.
      {"both groups",
       nullptr,
       {"type 1001 " + missing, "type 2003 " + missing},
       &L::trustedCaUndefined,
       &L::directoryNotExist,
       missing},
      {"no encryption certificate", nullptr, {"type 1007"}, &L::certificateNotSet, nullptr, ""},
      {"missing encryption CA directory",
       nullptr,
       {"type 1003 ch/none"},
       &L::trustedCaUndefined,
       &L::directoryNotExist,
       Path("ch/none")},
      {"no intermediate CAs", "click 1013", {"type 1011"}, &L::subordinateCaUndefined, nullptr, ""},
      {"missing intermediate CAs",
       "click 1013",
       {"type 1011 " + missing},
       &L::subordinateCaUndefined,
       &L::directoryNotExist,
       missing},
      {"missing encryption key", "click 1013", {"type 1009 " + missing}, &L::keyFileNotSet, &L::fileNotExist, missing},
      {"missing encryption CRLs", "click 1013", {"type 1005 " + missing}, &L::crlFileNotSet, nullptr, ""},
      {"encryption CRLs on a token", "click 1013", {"type 1005 etoken:\\crl"}, &L::crlFileNotSet, nullptr, ""},
      {"missing signature CRLs",
       "click 2017",
       {"type 2005 " + missing},
       &L::crlDirectoryNotSet,
       &L::directoryNotExist,
       missing},
      {"missing signature key", "click 2017", {"type 2009 " + missing}, &L::keyFileNotSet, &L::fileNotExist, missing},
  };
  const std::string before = SettingsBytes();
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    if (refusal.opens != nullptr) Queue({refusal.opens});
    Queue(refusal.steps);
    // OK or Apply, then the error box's OK; a dialog left open after its answer
    // is closed, and the main dialog under an advanced one is cancelled.
    Queue({"ok", "ok"});
    if (refusal.opens != nullptr) Queue({"cancel"});
    EXPECT_EQ(Configure(), 0) << dialogs_.TranscriptText();
    const testsupport::ShownDialog box = LastShown("message-box");
    EXPECT_EQ(box.caption, Texts().error);
    EXPECT_EQ(box.text, BoxText(Texts(), refusal));
    EXPECT_EQ(box.mode, "error");
    EXPECT_TRUE(dialogs_.Queued().empty()) << dialogs_.TranscriptText();
    EXPECT_EQ(SettingsBytes(), before);
  }
}

TEST_P(SettingsValidation, TheDialogStaysOpenForACorrection) {
  Queue({"type 2001 " + Path("missing"), "click 1", "ok", "type 2001 " + Path("old"), "click 1"});
  EXPECT_EQ(Configure(), 1) << dialogs_.TranscriptText();
  EXPECT_EQ(Setting(kSignSection, "pse_path"), Path("old"));
  EXPECT_EQ(LastShown("dialog 2018").action, "type 2001, click 1, type 2001, click 1");

  Queue({"click 2017", "type 2009 " + Path("missing"), "click 1", "ok", "type 2009 " + Path("old/my.cer"), "click 1",
         "ok"});
  EXPECT_EQ(Configure(), 1) << dialogs_.TranscriptText();
  EXPECT_EQ(Setting(kSignSection, "sign_key_file_name"), Path("old/my.cer"));
}

TEST_P(SettingsValidation, TokenPathsPassTheChecksWithoutTheDisk) {
  // Each would be made absolute against the base directory, and be missing there, if it were taken as a path.
  Queue({"type 2001 etoken:\\", "type 2003 rutoken:/ca", "type 2007 pkcs11:\\my.cer",      //
         "type 1001 ibutton:\\", "type 1003 ETOKEN:\\ca", "type 1007 etoken:/cipher.cer",  //
         "click 2017", "type 2005 etoken:\\crl", "type 2009 etoken:\\sign.key", "ok",      //
         "click 1013", "type 1011 etoken:\\inter", "type 1009 etoken:\\cipher.key", "ok", "ok"});
  EXPECT_EQ(Configure(), 1) << dialogs_.TranscriptText();
  EXPECT_EQ(Setting(kSignSection, "pse_path"), "etoken:\\");
  EXPECT_EQ(Setting(kCommonSection, "CAs_path"), "rutoken:/ca");
  EXPECT_EQ(Setting(kSignSection, "sign_cert_file_name"), "pkcs11:\\my.cer");
  EXPECT_EQ(Setting(kChannelSection, "PSE_PATH"), "ibutton:\\");
  EXPECT_EQ(Setting(kChannelSection, "TRUSTED_CA_CERTS_DIR"), "ETOKEN:\\ca");
  EXPECT_EQ(Setting(kChannelSection, "CIPHER_CERT_FILE_NAME"), "etoken:/cipher.cer");
  EXPECT_EQ(Setting(kCommonSection, "CRLs_path"), "etoken:\\crl");
  EXPECT_EQ(Setting(kSignSection, "sign_key_file_name"), "etoken:\\sign.key");
  EXPECT_EQ(Setting(kChannelSection, "UNTRUSTED_CA_CERTS_DIR"), "etoken:\\inter");
  EXPECT_EQ(Setting(kChannelSection, "CIPHER_KEY_FILE_NAME"), "etoken:\\cipher.key");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SettingsValidation, BothLanguages(), LanguageName);

}  // namespace
}  // namespace settingstest
