// A client of the dispatcher working with the real provider "cryptbridge.dll"
// (provider 11) and its vendor libraries: settings files in the test's folder,
// key carriers of a test CA, and the user's part in password prompts played by
// the scripted dialog host, whose queue stays empty unless a test fills it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cryptbridge/contexts/context_records.h"
#include "dispatcher_fixture.h"
#include "scripted_dialogs.h"
#include "test_carriers.h"

namespace contexttest {

inline constexpr std::int32_t kFromSettings = 2;
inline constexpr std::int32_t kFromRecord = 4;
inline constexpr std::int32_t kThroughCallback = 5;

inline constexpr char kSignSection[] = "signal_com_message_pro_sign_settings";
inline constexpr char kCipherSection[] = "signal_com_message_pro_cipher_settings";

// The language whose arguments the provider ignores: it takes its own.
inline constexpr hubtest::Language kProviderLanguage{0xFFFF, 0xFFFF, 0xFFFF};

// A UTF-8 text in Windows-1251, as the provider writes its messages.
std::string Cp1251(std::string_view utf8);

// Whether two paths name the same file, a backslash in either read as a separator.
bool SamePath(const std::string& a, const std::string& b);

// The arguments of CPDAPI_NewCryptoContext that tests vary.
struct ContextCall {
  std::uint32_t usage;
  std::int32_t kind = kFromSettings;
  const void* record = nullptr;
  void* callback = nullptr;
  void* callbackArgument = nullptr;
  hubtest::Language language = hubtest::kEnglish;
  void* userData = nullptr;
  const char* settingsFile = nullptr;  // null: the provider's own
};

// The fields of a MessageContextParams record.
struct RecordFields {
  std::string carrier{};
  std::string caFile{};
  std::string crlFile{};
  std::string keyFile{};
  std::string certificate{};
  std::string keyPassword{};  // only with the longer tags
};

// A MessageContextParams record in a block of exactly the length its tag
// gives it, so that the sanitizer build shows any read past its end.
class ParamsRecord {
 public:
  ParamsRecord(std::int32_t tag, const RecordFields& fields);
  const void* get() const { return bytes_.get(); }

 private:
  std::unique_ptr<char[]> bytes_;
};

class ContextTest : public hubtest::DispatcherTest {
 protected:
  // Initializes the dispatcher and provider 11 in the language; the provider's
  // settings file gets the cipher and then moreSettings (INI lines).
  void StartProvider(std::string_view cipher = "RUS-GAMMAR", std::string_view moreSettings = "",
                     hubtest::Language language = hubtest::kEnglish);
  // Frees the contexts a test left and uninitializes the dispatcher.
  void TearDown() override;

  // A context through CPDAPI_NewCryptoContext; a failure leaves its text in err_.
  CpdCryptoContext MakeContext(const ContextCall& call);
  std::int32_t Free(CpdCryptoContext context);
  // CPDAPI_EnCryptData or CPDAPI_DeCryptData into a block of the provider,
  // whose contents land in output.
  std::int32_t Cipher(decltype(&CPDAPI_EnCryptData) operation, CpdCryptoContext context, std::string_view input,
                      std::string& output);
  std::int32_t Encrypt(CpdCryptoContext context, std::string_view input, std::string& output);
  std::int32_t Decrypt(CpdCryptoContext context, std::string_view input, std::string& output);

  // [section] key of the provider's settings file.
  void SetSetting(std::string_view section, std::string_view key, std::string_view value);
  std::string Setting(std::string_view section, std::string_view key) const;

  const testpki::Credentials& Ca();
  CarrierKey Carrier(const KeySpec& wanted) { return MakeCarrierKey(dir_.path(), Ca(), wanted); }
  // The carrier and its certificate as the settings of a signing, decryption or encryption context.
  void ConfigureSigning(const CarrierKey& key);
  void ConfigureDecryption(const CarrierKey& key);
  void ConfigureEncryption(const std::string& recipientCertificate);

  // The password dialogs shown so far.
  int PasswordPromptsShown() const;

  testsupport::ScriptedDialogs dialogs_;
  const std::string providerSettings_ = dir_.File("cryptbridge.ini");
  CpdProviderHandle provider_ = nullptr;

 private:
  std::vector<CpdCryptoContext> live_;
  std::optional<testpki::Credentials> ca_;
};

}  // namespace contexttest
