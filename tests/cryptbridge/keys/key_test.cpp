#include "key_test.h"

#include <dlfcn.h>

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

KeyTest::KeyTest() {
  if (const char* saved = std::getenv("TMPDIR")) savedTemporary_ = saved;
  std::filesystem::create_directory(temporary_);
  setenv("TMPDIR", temporary_.c_str(), 1);
  WriteProviderSettings(BaseSettings());
}

KeyTest::~KeyTest() {
  if (savedTemporary_) {
    setenv("TMPDIR", savedTemporary_->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

void KeyTest::TearDown() { Stop(); }

void KeyTest::Start(Language language) {
  ASSERT_EQ(Initialize(hubtest::SettingsText({{kBridgeName, CRYPTBRIDGE_MODULE, providerSettings_}}), language), 1)
      << err_.str();
  provider_ = HUB_FUNCTION(hub_, CPDAPI_InitCryptoProviderById)(
      kBridgeId, language.primary, language.sub, language.resourceSub, nullptr, hubtest::kInitModeWithSettingsFile,
      nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, err_.text, err_.size());
  ASSERT_NE(provider_, nullptr) << err_.str();
  module_ = dlopen(CRYPTBRIDGE_MODULE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module_, nullptr) << CRYPTBRIDGE_MODULE " is not loaded";
  auto bind = [&]<typename Function>(Function& slot, const char* name) {
    slot = reinterpret_cast<Function>(dlsym(module_, name));
    ASSERT_NE(slot, nullptr) << name;
  };
  KeyFunctions& keys = keys_.emplace();
  bind(keys.generateNewKey, "CPAPI_GenerateNewKey");
  bind(keys.resetKeyPassword, "CPAPI_ResetKeyPassword");
  bind(keys.getCertRequestInfo, "CPAPI_GetCertRequestInfo");
  bind(keys.freeCertRequestInfo, "CPAPI_FreeCertRequestInfo");
  bind(keys.getCertRequestInfoEx, "CPAPI_GetCertRequestInfoEx");
  bind(keys.freeCertRequestInfoEx, "CPAPI_FreeCertRequestInfoEx");
}

void KeyTest::Stop() {
  keys_.reset();
  // The module goes when the dispatcher lets it go: this test's own hold on it first.
  if (module_ != nullptr) dlclose(module_);
  module_ = nullptr;
  HUB_FUNCTION(hub_, CPDAPI_UninitializeLib)(nullptr, 0, nullptr, nullptr);
  provider_ = nullptr;
}

std::int32_t KeyTest::Generate(const void* record, std::int32_t generationFlags, std::int32_t initKind,
                               Language language, void* callback, void* callbackArgument) {
  err_ = {};
  return Keys().generateNewKey(provider_, language.primary, language.sub, language.resourceSub, nullptr,
                               generationFlags, initKind, callback, nullptr, callbackArgument,
                               providerSettings_.c_str(), const_cast<void*>(record), 0, nullptr, nullptr, err_.text,
                               err_.size());
}

std::int32_t KeyTest::ResetPassword(const std::string& carrier) {
  err_ = {};
  return Keys().resetKeyPassword(carrier.c_str(), err_.text, err_.size());
}

KeyTest::CertifiedCarrier KeyTest::MakeCertifiedCarrier(const std::string& name, std::string_view password,
                                                        const testpki::Credentials& ca, std::string_view algorithm) {
  CertifiedCarrier made{dir_.File(name), dir_.File(name + ".cer")};
  const std::string requestFile = dir_.File(name + ".req");
  const CertRequestParams request = NamedRequest(kRequestWithNewKeys, requestFile);
  KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, made.carrier, password);
  SetText(record.algorithm, algorithm);
  AskForRequest(record, &request);
  EXPECT_EQ(Generate(&record), kKeyGenDone) << err_.str();
  const testpki::CommandResult issued = IssueCertificate(requestFile, ca.certificate, ca.key, made.certificate);
  EXPECT_EQ(issued.exit_code, 0) << issued.output;
  return made;
}

bool KeyTest::OpensWith(const std::string& carrier, const std::string& password) {
  Stop();
  Start();
  dialogs_.Queue({"ok " + password, "ok " + password});
  return ResetPassword(carrier) == 1;
}

void KeyTest::WriteProviderSettings(std::string_view text) const { testsupport::WriteBytes(providerSettings_, text); }

std::vector<std::string> KeyTest::TemporaryLeftovers() const {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(temporary_)) left.push_back(entry.path().string());
  return left;
}

}  // namespace keytest
