// The records and handles that cross between clients, the dispatcher and
// crypto providers. Their layouts are part of the interface.
#pragma once

#include <cstdint>

// A registered provider as clients and providers hold it; only the dispatcher
// knows what it points to.
typedef struct CpdProvider* CpdProviderHandle;

// A crypto context; only the provider that made it knows what it points to.
typedef void* CpdCryptoContext;

// A handler function given to a provider; its real signature is the provider's.
typedef void (*CpdHandlerFunction)(void);

// The user-interface language, given to every provider as provider parameter 4.
struct LanguageInfo {
  std::int32_t tag;                     // kLanguageInfoTag
  std::uint16_t primaryLanguage;        // 9 English, 0x19 Russian
  std::uint16_t subLanguage;            // selects dialogs together with primaryLanguage
  std::uint16_t resourceSubLanguage;    // selects message texts
};

inline constexpr std::int32_t kLanguageInfoTag = 1;

// The signer of a checked signature, in its base layout.
struct SignerInfo {
  std::int32_t tag;                     // kSignerInfoTag
  char issuer[1024];                    // NUL-terminated texts of the signer's certificate
  char subject[1024];
  char serial[1024];
};

inline constexpr std::int32_t kSignerInfoTag = 0x18102004;

// One registered provider, as CPDAPI_EnumCryptoProviders describes it.
struct ProviderRecord {
  std::int32_t tag;                     // kProviderRecordTag, set by the caller
  std::int32_t providerId;
  std::int32_t usageMode;               // 1 sign, 2 cipher, 3 both
  std::int32_t protocolVersion;
  std::int32_t initialized;             // 1 while a client has it initialized
  std::int32_t configurable;            // 1 when it has CPAPI_ConfigCryptoProvider
  std::int32_t openContexts;            // crypto contexts made through it and not freed yet
  char sectionName[32];                 // NUL-terminated texts, cut to fit
  char providerName[32];
  char settingsFile[512];
  char modulePath[512];
};

inline constexpr std::int32_t kProviderRecordTag = 0x50524F56;

static_assert(sizeof(SignerInfo) == 3076, "callers pass 3076 as the size of the base layout");
static_assert(sizeof(LanguageInfo) == 12);
static_assert(sizeof(ProviderRecord) == 1116);
