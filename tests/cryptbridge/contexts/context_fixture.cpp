/*
 * Helpers of the context fixture. StartProvider writes the provider's settings file and
 * initializes the dispatcher and provider 11; after it, MakeContext, Cipher and Free call the
 * hub's functions with provider_ and the shared err_ buffer. Contexts made successfully are
 * tracked in live_ so TearDown can free what a test left before uninitializing. ParamsRecord
 * builds a whole MessageContextParams and keeps only the bytes its tag covers. Settings are read
 * and written in the provider's INI file, and the test CA is created once per test on first use.
 */
#include "context_fixture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>

#include "compat/profile.h"
#include "compat/text1251.h"

namespace contexttest {
namespace {

// The input dialog the provider asks passwords with.
constexpr const char* kPasswordDialog = "dialog 110";

// The plain tag ends the record before keyPassword, the password tag before reserved, and any
// other tag takes the whole struct.
std::size_t RecordLength(std::int32_t tag) {
  switch (tag) {
    case kContextParamsTag: return offsetof(MessageContextParams, keyPassword);
    case kContextParamsWithPasswordTag: return offsetof(MessageContextParams, reserved);
    default: return sizeof(MessageContextParams);
  }
}

// Copies the value with its terminating zero, at most the field's 1024 bytes; "ab" copies 3 bytes
// and the rest stays zero from the zeroed struct.
void CopyField(char (&field)[1024], const std::string& value) {
  std::memcpy(field, value.c_str(), std::min(value.size() + 1, sizeof field));
}

// Backslashes become slashes so that a path the provider writes Windows-style still resolves where
// a backslash is not a separator.
std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

std::string Cp1251(std::string_view utf8) { return compat::Utf8ToCp1251(utf8); }

bool SamePath(const std::string& a, const std::string& b) {
  std::error_code ec;
  // The error_code overload turns a missing file or any other failure into false instead of
  // throwing.
  return std::filesystem::equivalent(Slashes(a), Slashes(b), ec);
}

ParamsRecord::ParamsRecord(std::int32_t tag, const RecordFields& fields) {
  const std::size_t length = RecordLength(tag);
  // Built whole, then cut to the tag's length.
  MessageContextParams whole{};
  whole.tag = tag;
  CopyField(whole.psePath, fields.carrier);
  CopyField(whole.caCertificateFile, fields.caFile);
  CopyField(whole.crlFile, fields.crlFile);
  CopyField(whole.privateKeyFile, fields.keyFile);
  CopyField(whole.certificateFile, fields.certificate);
  CopyField(whole.keyPassword, fields.keyPassword);
  // The block holds exactly the tag's length, so fields past it do not exist in memory at all.
  bytes_ = std::make_unique<char[]>(length);
  std::memcpy(bytes_.get(), &whole, length);
}

// The settings file is rewritten whole on each call; moreSettings follows the Message-PRO common
// section, so its lines before any header land in that section.
void ContextTest::StartProvider(std::string_view cipher, std::string_view moreSettings, hubtest::Language language) {
  testsupport::WriteBytes(providerSettings_, "[SignalComCommonSettings]\nDefaultSymmetricCipherAlgorithm=" +
                                                 std::string(cipher) +
                                                 "\n[signal_com_message_pro_common_settings]\ncheck_certs_expiry=1\n" +
                                                 std::string(moreSettings));
  ASSERT_EQ(Initialize(hubtest::SettingsText({{"SignalCom", CRYPTBRIDGE_MODULE, providerSettings_}})), 1)
      << err_.str();
  // The language's three values go to provider 11; a failure leaves its text in err_ and provider_
  // null.
  provider_ = HUB_FUNCTION(hub_, CPDAPI_InitCryptoProviderById)(
      11, language.primary, language.sub, language.resourceSub, nullptr, hubtest::kInitModeWithSettingsFile, nullptr,
      nullptr, nullptr, nullptr, 0, nullptr, nullptr, err_.text, err_.size());
  ASSERT_NE(provider_, nullptr) << err_.str();
}

void ContextTest::TearDown() {
  // A context a test freed on its own is refused here, which does no harm.
  for (CpdCryptoContext context : live_) FreeContext(provider_, context);
  live_.clear();
  if (hub_.loaded()) HUB_FUNCTION(hub_, CPDAPI_UninitializeLib)(nullptr, 0, nullptr, nullptr);
}

CpdCryptoContext ContextTest::MakeContext(const ContextCall& call) {
  // The record is passed as non-const because the call's parameter is; only a non-null context
  // enters live_.
  CpdCryptoContext context = HUB_FUNCTION(hub_, CPDAPI_NewCryptoContext)(
      provider_, call.usage, call.language.primary, call.language.sub, call.language.resourceSub, call.userData,
      call.kind, call.callback, call.callbackArgument, call.settingsFile, const_cast<void*>(call.record), 0, nullptr,
      nullptr, err_.text, err_.size());
  if (context != nullptr) live_.push_back(context);
  return context;
}

std::int32_t ContextTest::Free(CpdCryptoContext context) {
  const std::int32_t freed = FreeContext(provider_, context);
  // A refused free keeps the context in live_; erasing a pointer not in the list, such as null,
  // changes nothing.
  if (freed != 0) std::erase(live_, context);
  return freed;
}

std::int32_t ContextTest::Cipher(decltype(&CPDAPI_EnCryptData) operation, CpdCryptoContext context,
                                 std::string_view input, std::string& output) {
  void* block = nullptr;
  std::int32_t length = 0;
  const std::int32_t status = operation(provider_, context, input.data(), static_cast<std::uint32_t>(input.size()),
                                        &block, &length, nullptr, 0, nullptr, nullptr, err_.text, err_.size());
  // The provider's block is copied by the length it reported, then released through FreeMemory; a
  // null block gives empty output.
  output = block != nullptr ? std::string(static_cast<const char*>(block), static_cast<std::size_t>(length)) : "";
  FreeMemory(provider_, block);
  return status;
}

std::int32_t ContextTest::Encrypt(CpdCryptoContext context, std::string_view input, std::string& output) {
  return Cipher(HUB_FUNCTION(hub_, CPDAPI_EnCryptData), context, input, output);
}

std::int32_t ContextTest::Decrypt(CpdCryptoContext context, std::string_view input, std::string& output) {
  return Cipher(HUB_FUNCTION(hub_, CPDAPI_DeCryptData), context, input, output);
}

void ContextTest::SetSetting(std::string_view section, std::string_view key, std::string_view value) {
  // A failed write ends only this helper; callers that must stop wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(compat::WritePrivateProfileString(section, key, value, providerSettings_));
}

std::string ContextTest::Setting(std::string_view section, std::string_view key) const {
  // A missing key reads as an empty string.
  return compat::GetPrivateProfileString(section, key, "", providerSettings_);
}

const testpki::Credentials& ContextTest::Ca() {
  // Made once per test in the test folder, so every carrier of a test is issued by the same CA.
  if (!ca_) ca_ = testpki::MakeCa(dir_.path(), "ca", testpki::KeyKind::kGost512);
  return *ca_;
}

void ContextTest::ConfigureSigning(const CarrierKey& key) {
  SetSetting(kSignSection, "pse_path", key.carrier);
  SetSetting(kSignSection, "sign_cert_file_name", key.certificate);
}

void ContextTest::ConfigureDecryption(const CarrierKey& key) {
  SetSetting(kCipherSection, "pse_path", key.carrier);
  SetSetting(kCipherSection, "cipher_cert_file_name", key.certificate);
}

void ContextTest::ConfigureEncryption(const std::string& recipientCertificate) {
  SetSetting(kCipherSection, "cipher_cert_file_name", recipientCertificate);
}

int ContextTest::PasswordPromptsShown() const {
  const std::vector<testsupport::ShownDialog> shown = dialogs_.Transcript();
  return static_cast<int>(std::count_if(shown.begin(), shown.end(), [](const testsupport::ShownDialog& dialog) {
    // Counts only entries of the provider's password dialog shown in password mode.
    return dialog.kind == kPasswordDialog && dialog.mode == "password";
  }));
}

}  // namespace contexttest
