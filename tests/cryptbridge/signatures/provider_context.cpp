/*
 * Wraps one crypto context from the provider: a MessageContextParams record is filled in and
 * handed to CPAPI_NewCryptoContext, and the destructor frees the context with
 * CPAPI_FreeCryptoContext. Both constructors create the context through Make; only the usage and
 * the record differ. The signing constructor first makes a key carrier certified by the given CA.
 * It copies the certificate into the provider's certificate folder and reloads the provider's
 * certificates before creating the context. The carrier password prompt that creation raises is
 * answered by the scripted dialogs.
 */
#include "provider_context.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cipherhub/interface/provider_api.h"
#include "scripted_dialogs.h"
#include "test_carriers.h"

namespace signature_test {
namespace {

// This init mode tells CPAPI_NewCryptoContext to take its settings from the record passed later in
// the call.
constexpr std::int32_t kInitFromRecord = 4;

// Each signer its own serial: the provider finds a signer's certificate by issuer and serial.
long NextSerial() {
  // The counter is shared by all contexts in the process. The first signer gets 0x5001, the next
  // 0x5002, and so on.
  static long serial = 0x5000;
  return ++serial;
}

template <std::size_t size>
void Fill(char (&field)[size], const std::string& text) {
  // A text that does not fit fails the test and returns from Fill before copying, leaving the
  // field as it was.
  ASSERT_LT(text.size(), size);
  // size() + 1 copies the terminating NUL too.
  std::memcpy(field, text.c_str(), text.size() + 1);
}

}  // namespace

ProviderContext::ProviderContext(std::uint16_t primaryLanguage) {
  // A checking record carries only its tag: no carrier path and no certificate file.
  MessageContextParams record{};
  record.tag = kContextParamsTag;
  Make(kUsageCheck, record, primaryLanguage);
}

ProviderContext::ProviderContext(const std::filesystem::path& directory, const testpki::Credentials& ca,
                                 const char* algorithm, const std::string& certificatesDirectory) {
  std::filesystem::create_directories(directory);
  const long serial = NextSerial();
  const contexttest::CarrierKey key = contexttest::MakeCarrierKey(
      directory, ca, {.name = "Signer " + std::to_string(serial), .algorithm = algorithm, .serial = serial});
  certificate_ = key.certificate;
  std::filesystem::copy_file(certificate_, std::filesystem::path(certificatesDirectory) /
                                               std::filesystem::path(certificate_).filename());
  char err[1024] = {};
  // Without the reload, checks could not find the new certificate, because the provider's
  // signatures do not carry it.
  EXPECT_EQ(CPAPI_ReloadCertificates(nullptr, nullptr, nullptr, nullptr, err, sizeof err), 1) << err;

  MessageContextParams record{};
  record.tag = kContextParamsTag;
  Fill(record.psePath, key.carrier);
  Fill(record.certificateFile, key.certificate);
  // One password prompt is queued. The empty queue checked after Make shows the context creation
  // used it.
  testsupport::ScriptedDialogs dialogs;
  dialogs.Queue({contexttest::kTypeCarrierPassword});
  Make(kUsageSign, record, 0x09);
  EXPECT_TRUE(dialogs.Queued().empty());
}

void ProviderContext::Make(ContextUsage usage, const MessageContextParams& record, std::uint16_t primaryLanguage) {
  char err[1024] = {};
  // const_cast is needed because the C API takes the record through a non-const pointer.
  context_ = static_cast<MessageContext*>(CPAPI_NewCryptoContext(
      nullptr, usage, primaryLanguage, 1, 1, nullptr, kInitFromRecord, nullptr, nullptr, nullptr,
      const_cast<MessageContextParams*>(&record), 0, nullptr, nullptr, err, sizeof err));
  EXPECT_NE(context_, nullptr) << err;
}

ProviderContext::~ProviderContext() {
  char err[1024] = {};
  // The provider must accept the free. A context that failed to be created reaches this call as
  // null.
  EXPECT_EQ(CPAPI_FreeCryptoContext(context_, nullptr, 0, nullptr, nullptr, err, sizeof err), 1) << err;
}

}  // namespace signature_test
