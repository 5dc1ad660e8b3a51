/*
 * Maps a configured crypto type to the dispatcher's provider name and id through a fixed table,
 * matching the whole text without regard to case.
 */
#include "signcheck/crypto_type.h"

#include "compat/text1251.h"

namespace transrep::signcheck {

namespace {

struct KnownType {
  const char* type;
  const char* provider;
  std::int32_t id;
};

// Two types name the same provider. A type not listed, or one with extra spaces, gives the empty
// choice.
constexpr KnownType kKnownTypes[] = {
    {"SIGNALCOM", "SignalComMessageAndSSLPro", 11},
    {"SSLANDMESSAGEPRO", "SignalComMessageAndSSLPro", 11},
    {"BiCrypt", "BiCrypt", 9},
    {"CryptoPro", "CryptoPro", 3},
    {"CSP_SSPI", "CSP_SSPI", 12},
    {"EUSICEX", "EUSicex", 8},
    {"MessagePro", "SignalComMessagePro", 4},
};

}  // namespace

ProviderChoice ResolveCryptoType(const std::string& cryptoType) {
  for (const auto& known : kKnownTypes) {
    if (compat::EqualsNoCase(cryptoType, known.type)) return {known.provider, known.id};
  }
  return {};
}

}  // namespace transrep::signcheck
