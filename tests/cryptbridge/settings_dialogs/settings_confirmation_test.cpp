// What confirming and cancelling the settings dialogs does to the settings
// file and to the answer: the values written in their sections and order on
// OK only, empty groups, writes that fail, and texts longer than a field.
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "compat/profile.h"
#include "settings_dialog_fixture.h"

namespace settingstest {
namespace {

using SettingsConfirmation = SettingsDialogTest;

TEST_P(SettingsConfirmation, OkWritesWhatTheDialogsWereLeftWithAndAnswers1) {
  testsupport::WriteBytes(providerSettings_, "");
  // Relative paths, against the base directory: the digital signature group
  // keeps them as typed, the encryption group and the key files go absolute.
  Queue({"type 2001 ds\\pse", "type 2003 ds/ca", "type 2007 ds/sign.cer",   //
         "type 1001 ch/pse", "type 1003 ch/ca", "type 1007 ch/cipher.cer",  //
         "click 2017", "type 2005 ds/crl", "type 2009 ds/sign.key", "ok",   //
         "click 1013", "type 1011 ch/inter", "type 1005 ch/crl", "type 1009 ch/cipher.key", "ok", "ok"});
  EXPECT_EQ(Configure(), 1) << dialogs_.TranscriptText();

  // Sections appear in the order of their first key's write; a new file gets Linux line ends.
  EXPECT_EQ(SettingsBytes(), InFolder("[signal_com_message_pro_sign_settings]\n"
                                      "pse_path=ds\\pse\n"
                                      "sign_cert_file_name=ds/sign.cer\n"
                                      "sign_key_file_name=<dir>/ds/sign.key\n"
                                      "[signal_com_message_pro_common_settings]\n"
                                      "CAs_path=ds/ca\n"
                                      "CRLs_path=ds/crl\n"
                                      "[SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS]\n"
                                      "PSE_PATH=<dir>/ch/pse\n"
                                      "TRUSTED_CA_CERTS_DIR=<dir>/ch/ca\n"
                                      "UNTRUSTED_CA_CERTS_DIR=<dir>/ch/inter\n"
                                      "CRL_FILES_DIR=<dir>/ch/crl\n"
                                      "CIPHER_CERT_FILE_NAME=<dir>/ch/cipher.cer\n"
                                      "CIPHER_KEY_FILE_NAME=<dir>/ch/cipher.key\n"));

  const std::vector<testsupport::ShownDialog> shown = dialogs_.Transcript();
  ASSERT_EQ(shown.size(), 3u) << dialogs_.TranscriptText();
  EXPECT_EQ(shown[0].kind, "dialog 5001");
  EXPECT_EQ(shown[0].caption, Texts().signatureCaption);
  EXPECT_EQ(shown[1].kind, "dialog 5000");
  EXPECT_EQ(shown[1].caption, Texts().channelCaption);
  EXPECT_EQ(shown[2].kind, "dialog 2018");
  EXPECT_EQ(shown[2].caption, Texts().mainCaption);
  for (const testsupport::ShownDialog& dialog : shown) EXPECT_EQ(dialog.result, "1") << dialog.kind;
}

TEST_P(SettingsConfirmation, CancelChangesNothingOnDisk) {
  const std::vector<std::string> changes{"type 2001 " + Path("old"),
                                         "type 1003 " + Path("new/ca"),
                                         "click 2017",
                                         "type 2009 " + Path("new/my.cer"),
                                         "ok",
                                         "click 1013",
                                         "type 1011 " + Path("old/ca"),
                                         "ok"};
  struct Case {
    const char* name;
    std::vector<std::string> ending;
  };
  const Case cases[] = {{"Cancel", {"cancel"}}, {"closed", {"close"}}, {"nobody answers", {}}};
  const std::string before = SettingsBytes();
  for (const Case& c : cases) {
    Queue(changes);
    Queue(c.ending);
    EXPECT_EQ(Configure(), 0) << c.name;
    EXPECT_EQ(SettingsBytes(), before) << c.name;
    EXPECT_EQ(LastShown("dialog 2018").result, "2") << c.name;
  }
  EXPECT_EQ(Configure(), 0) << "nothing queued";
  EXPECT_EQ(SettingsBytes(), before);
}

TEST_P(SettingsConfirmation, AnAdvancedDialogsCancelKeepsTheValuesItWasOpenedWith) {
  Queue({"click 2017", "type 2005 " + Path("new"), "type 2009 " + Path("new/my.cer"), "cancel",  //
         "click 1013", "type 1011 " + Path("new/ca"), "click 1013", "cancel", "ok"});
  EXPECT_EQ(Configure(), 1) << dialogs_.TranscriptText();
  EXPECT_EQ(Setting(kCommonSection, "CRLs_path"), Path("ds/crl"));
  EXPECT_EQ(Setting(kSignSection, "sign_key_file_name"), Path("ds/sign.key"));
  EXPECT_EQ(Setting(kChannelSection, "UNTRUSTED_CA_CERTS_DIR"), Path("ch/inter"));
  EXPECT_EQ(Setting(kChannelSection, "CIPHER_KEY_FILE_NAME"), Path("ch/cipher.key"));
  EXPECT_EQ(Setting(kChannelSection, "CRL_FILES_DIR"), Path("ch/crl"));
}

TEST_P(SettingsConfirmation, AGroupClearedOfItsThreeFieldsIsWrittenEmpty) {
  struct Key {
    const char* section;
    const char* key;
  };
  struct Case {
    std::array<int, 3> fields;
    std::array<Key, 3> keys;
  };
  const Case groups[] = {
      {{2001, 2003, 2007},
       {{{kSignSection, "pse_path"}, {kCommonSection, "CAs_path"}, {kSignSection, "sign_cert_file_name"}}}},
      {{1001, 1003, 1007},
       {{{kChannelSection, "PSE_PATH"},
         {kChannelSection, "TRUSTED_CA_CERTS_DIR"},
         {kChannelSection, "CIPHER_CERT_FILE_NAME"}}}},
  };
  for (const Case& group : groups) {
    testsupport::WriteBytes(providerSettings_, InitialSettings());
    for (int field : group.fields) Queue({"type " + std::to_string(field)});
    Queue({"ok"});
    EXPECT_EQ(Configure(), 1) << dialogs_.TranscriptText();
    for (const Key& key : group.keys) EXPECT_EQ(Setting(key.section, key.key), "") << key.key;
    // What the dialogs do not edit stays.
    EXPECT_EQ(Setting(kSignSection, "key_password"), "kept");
    EXPECT_EQ(Setting(kChannelSection, "CRL_FILE_NAME"), "kept.crl");
  }
}

TEST_P(SettingsConfirmation, AFailedWriteIsShownWithTheSystemsReasonAndAnswers0) {
  const std::string missingFolder = Path("missing/cryptbridge.ini");
  struct Case {
    const char* name;
    std::string settingsFile;
    int error;
    bool readOnlyHint;
  };
  const Case cases[] = {
      {"read-only file", providerSettings_, EACCES, true},
      {"file in a missing folder", missingFolder, ENOENT, false},
  };
  chmod(providerSettings_.c_str(), 0444);
  const std::string before = SettingsBytes();
  for (const Case& c : cases) {
    // Both groups left empty pass their checks whatever the file held.
    Queue({"type 2001", "type 2003", "type 2007", "type 1001", "type 1003", "type 1007", "ok", "ok"});
    EXPECT_EQ(Configure(c.settingsFile.c_str()), 0) << c.name;
    const testsupport::ShownDialog box = LastShown("message-box");
    EXPECT_EQ(box.caption, Texts().error) << c.name;
    EXPECT_EQ(box.mode, "error") << c.name;
    std::string text = Filled(Texts().notWritten, c.settingsFile) + ":\t'" + std::strerror(c.error) + "'";
    if (c.readOnlyHint) text += std::string("\n") + Texts().readOnlyHint;
    EXPECT_EQ(box.text, text) << c.name;
    EXPECT_TRUE(dialogs_.Queued().empty()) << c.name;
  }
  EXPECT_EQ(SettingsBytes(), before);
  EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

TEST_P(SettingsConfirmation, TextsLongerThanAFieldAreCutAt259Characters) {
  // A folder whose path is exactly 259 characters long, and a text beyond it.
  const std::string folder = Path(std::string(259 - dir_.path().string().size() - 1, 'l'));
  ASSERT_EQ(folder.size(), 259u);
  std::filesystem::create_directory(folder);
  const std::string typed = folder + "/" + std::string(40, 'x');
  const std::string longCrls = Path(std::string(300, 'c'));
  compat::WritePrivateProfileString(kCommonSection, "CRLs_path", longCrls, providerSettings_);

  Queue({"type 2003 " + typed, "ok"});
  EXPECT_EQ(Configure(), 1) << dialogs_.TranscriptText();
  EXPECT_EQ(Setting(kCommonSection, "CAs_path"), folder);
  EXPECT_EQ(Setting(kCommonSection, "CRLs_path"), longCrls.substr(0, 259));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SettingsConfirmation, BothLanguages(), LanguageName);

}  // namespace
}  // namespace settingstest
