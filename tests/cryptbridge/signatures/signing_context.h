// A signing context over a key made for the test. It stands in for the one
// CPAPI_NewCryptoContext makes, until that exists: the record filled and
// registered as a live context, over Message-PRO's signing context with the
// key's certificate as signer, which Message-PRO also knows for checks.
// Message-PRO must be started.
#pragma once

#include <filesystem>
#include <string>

#include "cryptbridge/contexts/context_records.h"
#include "pse_testing/test_pki.h"

namespace signature_test {

class SigningContext {
 public:
  // A key of the Message-PRO algorithm on a new key carrier in directory, its
  // certificate issued by ca; messages about the context in its language.
  SigningContext(const std::filesystem::path& directory, const testpki::Credentials& ca, const char* algorithm,
                 ContextUsage usage = kUsageSign, std::uint16_t primaryLanguage = 0x09);
  ~SigningContext();
  SigningContext(const SigningContext&) = delete;
  SigningContext& operator=(const SigningContext&) = delete;

  MessageContext* get() const { return context_; }
  testpki::Credentials credentials() const { return {certificate_, ""}; }

 private:
  std::string certificate_;
  MessageContext* context_ = nullptr;
};

}  // namespace signature_test
