// The crypto contexts the provider hands out, and the parameter record callers
// make Message-PRO contexts from. Their layouts are part of the interface:
// callers may read the leading fields of a context. Both kinds begin alike;
// the tag tells them apart.
#pragma once

#include <cstdint>

// Not the SignerInfo tag 0x18102004: this one is decimal.
inline constexpr std::int32_t kMessageContextTag = 18102004;
inline constexpr std::int32_t kChannelContextTag = 7102004;

// Usage modes of CPAPI_NewCryptoContext.
enum ContextUsage : std::int32_t {
  kUsageSign = 1,         // signing and checking with the user's key
  kUsageCheck = 2,        // checking only, no key carrier
  kUsageChannelPeer = 3,  // secure channel, the side that validates the peer with the key validator
  kUsageChannel = 4,      // secure channel
  kUsageDecrypt = 5,      // Message-PRO decryption with the user's key
  kUsageEncrypt = 6,      // Message-PRO encryption for a recipient certificate
};

struct ContextHeader {
  std::int32_t tag;
  std::int32_t usageMode;
  char settingsPath[512];
  std::int32_t providerId;
  char providerName[32];
  std::uint16_t primaryLanguage;
  std::uint16_t subLanguage;
  std::uint16_t resourceSubLanguage;
  void* userData;  // the caller's, kept for it
};

struct MessageContext {
  ContextHeader header;
  // GetSignCTX's for modes 1 and 2, GetCipherCTX's for mode 6, null for mode 5.
  void* libraryContext;
};

inline constexpr std::int32_t kContextParamsTag = 1;
inline constexpr std::int32_t kContextParamsWithPasswordTag = 2032007;
inline constexpr std::int32_t kContextParamsExtendedTag = 2032008;

// The parameter record of Message-PRO contexts; the fields after the
// certificate file exist only with the longer tags.
struct MessageContextParams {
  std::int32_t tag;
  char psePath[1024];
  char caCertificateFile[1024];
  char crlFile[1024];
  char privateKeyFile[1024];
  char certificateFile[1024];
  char keyPassword[1024];  // tags 2032007 and 2032008
  char reserved[1024];     // tag 2032008; not read
};
