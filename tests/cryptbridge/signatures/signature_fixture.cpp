/*
 * Helpers shared by the signature tests. They build the bytes the export program checks (text, its
 * NUL, signature) and signer records, and read a certificate's names through the provider's
 * getCertificateInfo. One temp directory and the PKI made inside it are shared by every test in a
 * suite; they are created in SetUpTestSuite and destroyed in reverse order. Before each test, the
 * provider is shut down and reinitialized from a settings file in that test's own temp directory,
 * with verify mode 1. TearDown shuts it down again. Check calls checkData the way the export
 * program does and returns the result, the error text and the signer record as the provider left
 * it.
 */
#include "signature_fixture.h"

#include <algorithm>

namespace signature_test {
namespace {

// This init mode makes initializeLib read its settings from the file path it is given.
constexpr std::int32_t kInitWithSettingsFile = 2;

template <std::size_t size>
void Fill(char (&field)[size], std::string_view text) {
  // Unlike provider_context's Fill, this one truncates instead of failing. For a 4-byte field,
  // "abcdef" becomes "abc" plus the NUL.
  const std::size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.data(), n, field);
  field[n] = '\0';
}

std::string Take(char* text) {
  // A null pointer reads as an empty string, and only a non-null block is passed to the provider's
  // freeMemory.
  std::string taken = text != nullptr ? text : "";
  if (text != nullptr) Cryptbridge().freeMemory(text, nullptr, 0, nullptr, nullptr, nullptr, 0);
  return taken;
}

}  // namespace

std::unique_ptr<testsupport::TempDir> SignatureTest::material_;
std::unique_ptr<SignaturePki> SignatureTest::pki_;

std::string TextWithSignature(std::string_view text, std::string_view signature) {
  return TerminatedText(text) + std::string(signature);
}

std::string TerminatedText(std::string_view text) { return std::string(text) + '\0'; }

SignerInfo SignerRecord(std::string_view issuer, std::string_view subject, std::string_view serial) {
  SignerInfo signer{};
  signer.tag = kSignerInfoTag;
  Fill(signer.issuer, issuer);
  Fill(signer.subject, subject);
  Fill(signer.serial, serial);
  return signer;
}

CertificateNames NamesOf(const Credentials& signer) {
  char* issuer = nullptr;
  char* subject = nullptr;
  char* serial = nullptr;
  // The validity dates are asked for because the call fills them too. They are freed unread.
  char* from = nullptr;
  char* to = nullptr;
  ErrorText error;
  EXPECT_EQ(Cryptbridge().getCertificateInfo(signer.certificate.c_str(), &issuer, &subject, &serial, &from, &to,
                                             error.text, sizeof error.text),
            1)
      << error.str();
  Take(from);
  Take(to);
  return {Take(issuer), Take(subject), Take(serial)};
}

void SignatureTest::SetUpTestSuite() {
  material_ = std::make_unique<testsupport::TempDir>();
  // The PKI is created inside material_, so TearDownTestSuite resets pki_ before removing the
  // directory.
  pki_ = std::make_unique<SignaturePki>(material_->path());
}

void SignatureTest::TearDownTestSuite() {
  pki_.reset();
  material_.reset();
}

void SignatureTest::Start(bool useSerialNumber) {
  const ProviderExports& provider = Cryptbridge();
  // Shutting down first lets a test call Start again after SetUp, as the serial-number test does.
  provider.uninitializeLib(nullptr, 0, nullptr, nullptr);
  const std::string settings = temp_.File("cryptbridge.ini");
  testsupport::WriteBytes(settings, ProviderSettings(Pki(), useSerialNumber));
  ErrorText error;
  ASSERT_EQ(provider.initializeLib(0x09, 1, 1, nullptr, kInitWithSettingsFile, nullptr, nullptr, settings.c_str(),
                                   nullptr, 0, nullptr, nullptr, error.text, sizeof error.text),
            1);
  // Even a successful init must leave the error buffer empty.
  ASSERT_EQ(error.str(), "");
  ASSERT_EQ(provider.setCertificateVerifyMode(1, error.text, sizeof error.text), 1) << error.str();
}

void SignatureTest::TearDown() { Cryptbridge().uninitializeLib(nullptr, 0, nullptr, nullptr); }

CheckOutcome SignatureTest::Check(std::string_view input, SignerInfo signer) const {
  CheckOutcome outcome;
  // The signer is copied into the outcome, so checkData writes into the copy and the caller's
  // record is left unchanged.
  outcome.signer = signer;
  ErrorText error;
  outcome.result = Cryptbridge().checkData(nullptr, input.data(), static_cast<std::uint32_t>(input.size()), nullptr,
                                           nullptr, &outcome.signer, sizeof outcome.signer, nullptr, nullptr,
                                           error.text, sizeof error.text);
  outcome.error = error.str();
  return outcome;
}

}  // namespace signature_test
