/*
 * Sets up a signing context for the signature tests. A key is generated on a new Message-PRO key
 * carrier, openssl certifies its request under the given CA, and Message-PRO's signing context
 * gets that certificate as signer. A zeroed MessageContext record is filled to point at that
 * signing context and registered. The destructor unregisters the record, frees the signing context
 * and then the record.
 */
#include "signing_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "cryptbridge/contexts/context_registry.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "pse_testing/openssl_cli.h"

namespace signature_test {
namespace {

// Protects the carrier when it is made and again when the key is generated on it.
constexpr char kCarrierPassword[] = "carrier password";

// Generates the key on the carrier (and so loads it for signing) and has ca certify it.
std::string CertifiedKey(const std::filesystem::path& directory, const testpki::Credentials& ca,
                         const char* algorithm) {
  const cryptbridge::MessageProEntries& mp = cryptbridge::MessagePro();
  const std::string carrier = (directory / "pse").string();
  const std::string request = (directory / "signer.req").string();
  const std::string certificate = (directory / "signer.cer").string();
  // Each step is an expectation, not an assertion, so a failure is recorded and construction still
  // finishes. The algorithm and the name must be set before NewKeysGenerationEx, which writes the
  // request file.
  EXPECT_EQ(mp.PSE_Generation(carrier.c_str(), nullptr, kCarrierPassword, 0), 0);
  EXPECT_EQ(mp.SetNewKeysAlgorithm(algorithm), 0);
  EXPECT_EQ(mp.ResetDistinguishedName(), 0);
  EXPECT_EQ(mp.SetCountry("RU"), 0);
  EXPECT_EQ(mp.SetOrganization("Test Organization"), 0);
  // The algorithm string also becomes the certificate's common name.
  EXPECT_EQ(mp.SetCommonName(algorithm), 0);
  EXPECT_EQ(mp.NewKeysGenerationEx(carrier.c_str(), kCarrierPassword, nullptr, nullptr, request.c_str()), 0);
  // Every certificate made here gets serial 0x5001 and 30 days' validity.
  const testpki::CommandResult issued = testpki::RunOpenSsl(
      {"x509", "-engine", "gost", "-req", "-in", request, "-CA", ca.certificate, "-CAkey", ca.key, "-set_serial",
       "0x5001", "-days", "30", "-out", certificate});
  EXPECT_EQ(issued.exit_code, 0) << issued.output;
  return certificate;
}

}  // namespace

SigningContext::SigningContext(const std::filesystem::path& directory, const testpki::Credentials& ca,
                               const char* algorithm, ContextUsage usage, std::uint16_t primaryLanguage) {
  std::filesystem::create_directories(directory);
  certificate_ = CertifiedKey(directory, ca, algorithm);
  const cryptbridge::MessageProEntries& mp = cryptbridge::MessagePro();
  void* signing = mp.GetSignCTX(nullptr);
  EXPECT_NE(signing, nullptr);
  EXPECT_EQ(mp.AddSigner(signing, 0, certificate_.c_str(), nullptr), 0);
  // The provider's signatures carry no certificate: checks find it among
  // those the certificates directory makes known.
  EXPECT_EQ(mp.AddCertificate(certificate_.c_str()), 0);
  // calloc leaves every field not set below at zero; the destructor's std::free needs this
  // allocation to stay a C allocation.
  context_ = static_cast<MessageContext*>(std::calloc(1, sizeof(MessageContext)));
  context_->header.tag = kMessageContextTag;
  context_->header.usageMode = usage;
  context_->header.providerId = cryptbridge::kProviderId;
  std::strcpy(context_->header.providerName, cryptbridge::kProviderName);
  context_->header.primaryLanguage = primaryLanguage;
  context_->header.subLanguage = 1;
  context_->header.resourceSubLanguage = 1;
  context_->libraryContext = signing;
  // Registration makes the record count as a live context for the provider's lookups.
  cryptbridge::RegisterContext(&context_->header);
}

SigningContext::~SigningContext() {
  // Unregistered first, so no lookup can find the record while its signing context and memory are
  // being freed.
  cryptbridge::UnregisterContext(&context_->header);
  cryptbridge::MessagePro().FreeSignCTX(context_->libraryContext);
  std::free(context_);
}

}  // namespace signature_test
