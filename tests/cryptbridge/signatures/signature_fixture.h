// A test of the signature operations against the loaded module: the provider
// initialized with the PKI's settings and Message-PRO started with every
// certificate check on, as the export program leaves it; shut down after.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "provider_module.h"
#include "signature_pki.h"
#include "temp_dir.h"

namespace signature_test {

inline constexpr char kText[] = "Transaction 4711: buy 10 SU26238 at 101.5";

// The bytes the export program checks: a text, its terminating NUL, the signature.
std::string TextWithSignature(std::string_view text, std::string_view signature);

// A text and its NUL, the bytes a signer signs.
std::string TerminatedText(std::string_view text = kText);

// A signer record of the base tag with the given names.
SignerInfo SignerRecord(std::string_view issuer = {}, std::string_view subject = {}, std::string_view serial = {});

// Issuer, subject and serial of a certificate file as the provider names them.
struct CertificateNames {
  std::string issuer;
  std::string subject;
  std::string serial;
};
CertificateNames NamesOf(const Credentials& signer);

struct CheckOutcome {
  std::int32_t result = -1;
  std::string error;
  SignerInfo signer{};
};

class SignatureTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override { Start(false); }
  void TearDown() override;

  static const SignaturePki& Pki() { return *pki_; }

  // (Re)initializes the provider with the PKI's settings; Message-PRO started with every check on.
  void Start(bool useSerialNumber);

  // CPAPI_CheckData with no context and no output, as the export program calls it.
  CheckOutcome Check(std::string_view input, SignerInfo signer = SignerRecord()) const;

  std::string Sign(const std::vector<Credentials>& signers, std::string_view content, Signing how = {}) const {
    return OpenSslSign(signers, content, how, temp_.path());
  }

  testsupport::TempDir temp_;

 private:
  static std::unique_ptr<testsupport::TempDir> material_;
  static std::unique_ptr<SignaturePki> pki_;
};

}  // namespace signature_test
