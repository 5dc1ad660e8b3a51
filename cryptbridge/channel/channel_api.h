// The records of the secure channel that cross the provider interface: the
// parameters a channel context is made from and what the key validator is told
// about the peer. Their layouts are part of the interface.
#pragma once

#include <cstdint>

#include "cipherhub/interface/crypto_records.h"

// The parameter record of channel contexts (initialization kinds 4 and 5).
// Fields after the private key file exist from version 2, the passwords from version 3.
struct ChannelParams {
  std::int32_t version;  // 1, 2 or 3
  char psePath[1024];
  char trustedCaDirectory[1024];
  char untrustedCaDirectory[1024];
  char crlDirectory[1024];
  char certificateFile[1024];
  char privateKeyFile[1024];
  char trustedCaFile[1024];    // version 2
  char untrustedCaFile[1024];  // version 2
  char crlFile[1024];          // version 2
  char psePassword[1024];      // version 3
  char keyPassword[1024];      // version 3; accepted and not used
};

inline constexpr std::int32_t kChannelParamsVersion1 = 1;
inline constexpr std::int32_t kChannelParamsVersion2 = 2;
inline constexpr std::int32_t kChannelParamsVersion3 = 3;

// The peer's certificate after a server-side handshake, as SSL-PRO renders it.
struct KeyValidatorInfo {
  std::int32_t version;  // 1
  std::int32_t kind;     // 1
  const char* serialNumber;
  const char* subject;
  const char* issuer;
  const char* validFrom;
  const char* validTo;
};

static_assert(sizeof(KeyValidatorInfo) == 48, "validators are told the size 48");

// The key validator (CPAPI_SetKeyHandler type 2): nonzero accepts the peer.
// validator(provider, argument, info, sizeof info, argument 2, argument 3, err, errLen)
using KeyValidatorFunction = std::int32_t (*)(CpdProviderHandle provider, void* argument,
                                              const KeyValidatorInfo* info, std::int32_t infoSize, void* argument2,
                                              void* argument3, char* err, std::int32_t errLen);
