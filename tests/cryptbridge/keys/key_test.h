// A test of the provider's key functions as a client meets them (the module
// loaded by the real dispatcher, its further exports bound by name), with
// passwords typed through the scripted dialog host and a temporary directory
// of the test's own, so that the backups the provider makes there can be seen.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge_fixture.h"
#include "cryptbridge/keys/key_api.h"
#include "pse_testing/test_pki.h"

namespace keytest {

using bridgetest::kEnglish;
using bridgetest::kRussian;
using bridgetest::Language;

class KeyTest : public bridgetest::BridgeTest {
 protected:
  KeyTest();
  ~KeyTest() override;

  // CPAPI_GenerateNewKey with the record (initialization kind 4 unless told otherwise).
  std::int32_t Generate(const void* record, std::int32_t generationFlags = kKeyGenConfirmPassword,
                        std::int32_t initKind = kKeyGenFromRecord, Language language = kEnglish,
                        void* callback = nullptr, void* callbackArgument = nullptr);
  std::int32_t ResetPassword(const char* carrier);
  std::int32_t ResetPassword(const std::string& carrier) { return ResetPassword(carrier.c_str()); }

  // A signing context (usage 1) from the provider settings, through the dispatcher; null on failure.
  CpdCryptoContext NewSigningContext();
  std::int32_t FreeContext(CpdCryptoContext context);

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

  // The texts of the dialogs shown so far (UTF-8).
  std::vector<std::string> ShownTexts() const;

  // What is left in the temporary directory.
  std::vector<std::string> TemporaryLeftovers() const;

 private:
  const std::string temporary_ = dir_.File("tmp");
  std::optional<std::string> savedTemporary_;
};

// What every Message-PRO prompt says while a key carrier password is being changed.
inline constexpr char kChangeWording[] =
    "Password changing procedure is in progress. In order to set new password, enter your old password ";

// The provider settings the tests start from: the key algorithm of new keys,
// the hash of signatures, the certificate expiry check.
std::string BaseSettings();

// BaseSettings with a signing key carrier and its certificate (and key file, when given).
std::string SigningSettings(const std::string& carrier, const std::string& certificate,
                            const std::string& keyFile = {});

}  // namespace keytest
