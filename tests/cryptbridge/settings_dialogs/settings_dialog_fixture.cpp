/*
 * Prepares each settings dialog test. It builds the folder of carriers and files, writes the
 * initial settings, initializes the dispatcher with the provider in the test's language and sets
 * the folder as the provider's base directory. Tests then queue dialog actions, call Configure,
 * and read back settings keys and transcript lines. SetUp has to succeed before Configure is
 * called, and TearDown uninitializes the library after each test.
 */
#include "settings_dialog_fixture.h"

#include <filesystem>

#include "compat/profile.h"

namespace settingstest {

void SettingsDialogTest::SetUp() {
  for (const char* directory : kDirectories) std::filesystem::create_directory(dir_.path() / directory);
  // Each file holds its own relative name as content, so every file exists and is non-empty.
  for (const char* file : kFiles) testsupport::WriteBytes(Path(file), file);
  testsupport::WriteBytes(providerSettings_, InitialSettings());
  ASSERT_EQ(Initialize(hubtest::SettingsText({{kBridgeName, CRYPTBRIDGE_MODULE, providerSettings_}}), Texts().language),
            1)
      << err_.str();
  // Parameter 2 sets the provider's base directory to the test's folder.
  ASSERT_EQ(HUB_FUNCTION(hub_, CPDAPI_SetProviderParam)(kBridgeName, 2, const_cast<char*>(dir_.path().c_str()), nullptr,
                                                        nullptr, err_.text, err_.size()),
            1)
      << err_.str();
}

void SettingsDialogTest::TearDown() { HUB_FUNCTION(hub_, CPDAPI_UninitializeLib)(nullptr, 0, nullptr, nullptr); }

std::int32_t SettingsDialogTest::Configure(const char* settingsFile) {
  return HUB_FUNCTION(hub_, CPDAPI_ConfigCryptoProvider)(kBridgeName, settingsFile, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, err_.text, err_.size());
}

std::string SettingsDialogTest::InitialSettings() const {
  return InFolder(
      "[SignalComCommonSettings]\r\n"
      "DefaultHashAlgorithm=SHA256\r\n"
      "\r\n"
      "[signal_com_message_pro_common_settings]\r\n"
      "check_certs_expiry=1\r\n"
      "CAs_path=<dir>/ds/ca\r\n"
      "CRLs_path=<dir>/ds/crl\r\n"
      "\r\n"
      "[signal_com_message_pro_sign_settings]\r\n"
      "pse_path=<dir>/ds/pse\r\n"
      "sign_cert_file_name=<dir>/ds/sign.cer\r\n"
      "sign_key_file_name=<dir>/ds/sign.key\r\n"
      "key_password=kept\r\n"
      "\r\n"
      "[SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS]\r\n"
      "PSE_PATH=<dir>/ch/pse\r\n"
      "TRUSTED_CA_CERTS_DIR=<dir>/ch/ca\r\n"
      "UNTRUSTED_CA_CERTS_DIR=<dir>/ch/inter\r\n"
      "CRL_FILES_DIR=<dir>/ch/crl\r\n"
      "CIPHER_CERT_FILE_NAME=<dir>/ch/cipher.cer\r\n"
      "CIPHER_KEY_FILE_NAME=<dir>/ch/cipher.key\r\n"
      "CRL_FILE_NAME=kept.crl\r\n");
}

std::string SettingsDialogTest::InFolder(std::string text) const {
  constexpr std::string_view kFolder = "<dir>";
  // Every placeholder is replaced, not only the first. With the folder /tmp/x,
  // "CAs_path=<dir>/ds/ca" becomes "CAs_path=/tmp/x/ds/ca".
  for (std::size_t at = text.find(kFolder); at != std::string::npos; at = text.find(kFolder, at)) {
    text.replace(at, kFolder.size(), dir_.path().string());
  }
  return text;
}

void SettingsDialogTest::Queue(const std::vector<std::string>& steps) {
  // Each step is queued on its own call, in the order given.
  for (const std::string& step : steps) dialogs_.Queue({step});
}

std::string SettingsDialogTest::Setting(std::string_view section, std::string_view key) const {
  // A missing key reads as "<absent>", which keeps it apart from a key written empty, which reads
  // as "".
  return compat::GetPrivateProfileString(section, key, "<absent>", providerSettings_);
}

testsupport::ShownDialog SettingsDialogTest::LastShown(std::string_view kind) const {
  const std::vector<testsupport::ShownDialog> shown = dialogs_.Transcript();
  // The transcript is walked from its end, so the most recent line of that kind is returned.
  for (auto line = shown.rbegin(); line != shown.rend(); ++line) {
    if (line->kind == kind) return *line;
  }
  // With no match, the test is marked failed but continues with an empty ShownDialog.
  ADD_FAILURE() << "no " << kind << " shown:\n" << dialogs_.TranscriptText();
  return {};
}

std::string LanguageName(const testing::TestParamInfo<DialogLanguage>& info) { return info.param.name; }

}  // namespace settingstest
