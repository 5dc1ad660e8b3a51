// Crypto contexts made by CPAPI_NewCryptoContext from a parameter record and
// freed with the object; the provider must be initialized. A signing
// context's key is made by Message-PRO on a new key carrier and certified by
// a test CA; the carrier's password is typed through the scripted dialog host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "cryptbridge/contexts/context_records.h"
#include "pse_testing/test_pki.h"

namespace signature_test {

class ProviderContext {
 public:
  // A checking context, which needs no key carrier, speaking the language.
  explicit ProviderContext(std::uint16_t primaryLanguage);
  // A signing context over a new key of the Message-PRO algorithm, its key
  // carrier in directory. Its certificate is put in certificatesDirectory and
  // the provider's certificates reloaded: the provider's signatures carry no
  // certificate, and checks find it there.
  ProviderContext(const std::filesystem::path& directory, const testpki::Credentials& ca, const char* algorithm,
                  const std::string& certificatesDirectory);
  ~ProviderContext();
  ProviderContext(const ProviderContext&) = delete;
  ProviderContext& operator=(const ProviderContext&) = delete;

  MessageContext* get() const { return context_; }
  testpki::Credentials credentials() const { return {certificate_, ""}; }

 private:
  void Make(ContextUsage usage, const MessageContextParams& record, std::uint16_t primaryLanguage);

  std::string certificate_;
  MessageContext* context_ = nullptr;
};

}  // namespace signature_test
