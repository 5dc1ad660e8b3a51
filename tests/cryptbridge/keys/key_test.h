// A test of the provider's key functions as a client meets them: the real
// dispatcher reads a "tavocrypto.ini" that registers "cryptbridge.dll" with a
// settings file of its own; the key functions are taken from the module the
// dispatcher loaded. Every password is typed through the scripted dialog
// host, and the temporary directory is one of the test's own, so that the
// backups the provider makes there can be seen.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "cryptbridge/keys/key_api.h"
#include "dispatcher_fixture.h"
#include "pse_testing/test_pki.h"
#include "scripted_dialogs.h"

namespace keytest {

using hubtest::kEnglish;
using hubtest::kRussian;
using hubtest::Language;

inline constexpr std::uint32_t kBridgeId = 11;
inline constexpr char kBridgeName[] = "SignalComMessageAndSSLPro";

// The key functions of the module the dispatcher loaded.
struct KeyFunctions {
  decltype(&CPAPI_GenerateNewKey) generateNewKey;
  decltype(&CPAPI_ResetKeyPassword) resetKeyPassword;
  decltype(&CPAPI_GetCertRequestInfo) getCertRequestInfo;
  decltype(&CPAPI_FreeCertRequestInfo) freeCertRequestInfo;
  decltype(&CPAPI_GetCertRequestInfoEx) getCertRequestInfoEx;
  decltype(&CPAPI_FreeCertRequestInfoEx) freeCertRequestInfoEx;
};

class KeyTest : public hubtest::DispatcherTest {
 protected:
  KeyTest();
  ~KeyTest() override;
  void TearDown() override;

  // Initializes the dispatcher and the provider in the language and binds the key functions.
  void Start(Language language = kEnglish);
  // Uninitializes the dispatcher, which unloads the module with all it remembered.
  void Stop();

  // CPAPI_GenerateNewKey with the record (initialization kind 4 unless told otherwise).
  std::int32_t Generate(const void* record, std::int32_t generationFlags = kKeyGenConfirmPassword,
                        std::int32_t initKind = kKeyGenFromRecord, Language language = kEnglish,
                        void* callback = nullptr, void* callbackArgument = nullptr);
  std::int32_t ResetPassword(const std::string& carrier);

  // A new carrier, its password given, with a key of the algorithm (the
  // settings' default when empty) and the CA's certificate for it.
  struct CertifiedCarrier {
    std::string carrier;
    std::string certificate;
  };
  CertifiedCarrier MakeCertifiedCarrier(const std::string& name, std::string_view password,
                                        const testpki::Credentials& ca, std::string_view algorithm = {});

  // Whether the password opens the carrier, asked of a freshly loaded module
  // that remembers no password: the password is changed to itself.
  bool OpensWith(const std::string& carrier, const std::string& password);

  // Replaces the provider's settings file.
  void WriteProviderSettings(std::string_view text) const;

  // What is left in the temporary directory.
  std::vector<std::string> TemporaryLeftovers() const;

  const KeyFunctions& Keys() const { return *keys_; }
  CpdProviderHandle provider() const { return provider_; }

  testsupport::ScriptedDialogs dialogs_;
  const std::string providerSettings_ = dir_.File("cryptbridge.ini");

 private:
  void* module_ = nullptr;
  std::optional<KeyFunctions> keys_;
  CpdProviderHandle provider_ = nullptr;
  const std::string temporary_ = dir_.File("tmp");
  std::optional<std::string> savedTemporary_;
};

// The provider settings the tests start from: the key algorithm of new keys,
// the hash of signatures, the certificate expiry check.
std::string BaseSettings();

}  // namespace keytest
