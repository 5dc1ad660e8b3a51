/*
 * Fixture that runs the key generation, password reset and signing-context calls for the tests.
 * The constructor points TMPDIR at the fixture's own temporary folder and writes the base
 * settings; the destructor restores TMPDIR or removes it. Each call wrapper clears err_ first, so
 * after a call err_ holds only that call's message. SigningSettings adds to the base settings the
 * section that signing reads. OpensWith and TemporaryLeftovers check a carrier's password and what
 * the calls left in the temporary folder.
 */
#include "key_test.h"

#include <cstdlib>
#include <filesystem>

#include "key_records.h"
#include "request_files.h"

namespace keytest {

std::string BaseSettings() {
  return "[SignalComCommonSettings]\nDefaultHashAlgorithm=GOST3411-2012-512\n"
         "DefaultNewKeyAlgorithm=GOST3410-2012-512-A-ParamSet\n\n"
         "[signal_com_message_pro_common_settings]\ncheck_certs_expiry=1\n";
}

std::string SigningSettings(const std::string& carrier, const std::string& certificate, const std::string& keyFile) {
  std::string text = BaseSettings() + "\n[signal_com_message_pro_sign_settings]\npse_path=" + carrier +
                     "\nsign_cert_file_name=" + certificate + "\n";
  // The key file line is written only when a key file is given.
  if (!keyFile.empty()) text += "sign_key_file_name=" + keyFile + "\n";
  return text;
}

KeyTest::KeyTest() {
  // Kept so the destructor can put TMPDIR back.
  if (const char* saved = std::getenv("TMPDIR")) savedTemporary_ = saved;
  std::filesystem::create_directory(temporary_);
  // Files made through TMPDIR then land in temporary_, where TemporaryLeftovers looks.
  setenv("TMPDIR", temporary_.c_str(), 1);
  WriteSettings(BaseSettings());
}

KeyTest::~KeyTest() {
  if (savedTemporary_) {
    setenv("TMPDIR", savedTemporary_->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

std::int32_t KeyTest::Generate(const void* record, std::int32_t generationFlags, std::int32_t initKind,
                               Language language, void* callback, void* callbackArgument) {
  err_ = {};
  return BRIDGE_FUNCTION(*this, CPAPI_GenerateNewKey)(
      provider_, language.primary, language.sub, language.resourceSub, nullptr, generationFlags, initKind, callback,
      nullptr, callbackArgument, settingsPath_.c_str(), const_cast<void*>(record), 0, nullptr, nullptr, err_.text,
      err_.size());
}

std::int32_t KeyTest::ResetPassword(const char* carrier) {
  err_ = {};
  return BRIDGE_FUNCTION(*this, CPAPI_ResetKeyPassword)(carrier, err_.text, err_.size());
}

CpdCryptoContext KeyTest::NewSigningContext() {
  err_ = {};
  return HUB_FUNCTION(hub_, CPDAPI_NewCryptoContext)(provider_, hubtest::kSignContext, 0xFFFF, 0xFFFF, 0xFFFF,
                                                     nullptr, hubtest::kInitModeWithSettingsFile, nullptr, nullptr,
                                                     settingsPath_.c_str(), nullptr, 0, nullptr, nullptr, err_.text,
                                                     err_.size());
}

std::int32_t KeyTest::FreeContext(CpdCryptoContext context) {
  err_ = {};
  return HUB_FUNCTION(hub_, CPDAPI_FreeCryptoContext)(provider_, context, nullptr, 0, nullptr, nullptr, err_.text,
                                                      err_.size());
}

KeyTest::CertifiedCarrier KeyTest::MakeCertifiedCarrier(const std::string& name, std::string_view password,
                                                        const testpki::Credentials& ca, std::string_view algorithm) {
  CertifiedCarrier made{dir_.File(name), dir_.File(name + ".cer")};
  const std::string requestFile = dir_.File(name + ".req");
  const CertRequestParams request = NamedRequest(kRequestWithNewKeys, requestFile);
  KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, made.carrier, password);
  SetText(record.algorithm, algorithm);
  AskForRequest(record, &request);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value; made is returned even after a failure.
  EXPECT_EQ(Generate(&record), kKeyGenDone) << err_.str();
  const testpki::CommandResult issued = IssueCertificate(requestFile, ca.certificate, ca.key, made.certificate);
  EXPECT_EQ(issued.exit_code, 0) << issued.output;
  return made;
}

bool KeyTest::OpensWith(const std::string& carrier, const std::string& password) {
  Stop();
  Start();
  // Changes the password to itself in a new session. The first answer must open the carrier and
  // the second sets the same password again, so a true result leaves the carrier's password as it
  // was.
  dialogs_.Queue({"ok " + password, "ok " + password});
  return ResetPassword(carrier) == 1;
}

std::vector<std::string> KeyTest::ShownTexts() const {
  std::vector<std::string> texts;
  // Takes the third field of each shown dialog, or an empty text when the dialog had fewer than
  // three fields.
  for (const std::vector<std::string>& fields : dialogs_.Shown()) texts.push_back(fields.size() > 2 ? fields[2] : "");
  return texts;
}

std::vector<std::string> KeyTest::TemporaryLeftovers() const {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(temporary_)) left.push_back(entry.path().string());
  return left;
}

}  // namespace keytest
