// The provider interface: the functions a crypto provider module exports by
// these names, and that the dispatcher binds with dlsym.
//
// Conventions:
// - Arguments named opaque... mean what the provider says; the dispatcher passes
//   on what its own caller gave.
// - err/errLen: on failure a NUL-terminated text of at most errLen - 1
//   characters goes to err; a null err or an errLen of 0 asks for none.
// - Results: non-zero is success, except CPAPI_EnCryptData, CPAPI_DeCryptData and
//   CPAPI_HandShake, which return a CpdStatus. Pointer results are null on failure.
// - Memory that a provider returns, or that a caller gives it to fill or grow,
//   lives on that provider's heap: callers obtain it with its CPAPI_AllocMemory or
//   CPAPI_ReallocMemory and release it with its CPAPI_FreeMemory, never otherwise.
//   Texts returned by the identity functions stay the provider's.
#pragma once

#include <cstdint>

#include "cipherhub/interface/crypto_records.h"

// Results of encryption, decryption and handshake steps.
enum CpdStatus : std::int32_t {
  kCpdStatusFailed = 1,
  kCpdStatusDone = 2,          // for a handshake: complete
  kCpdStatusNeedInput = 4,     // the handshake needs more bytes from the peer
  kCpdStatusReplyReady = 8,    // the reply holds bytes for the peer
};

// Usage modes a provider reports.
enum CpdUsageMode : std::int32_t {
  kCpdUsageSign = 1,
  kCpdUsageCipher = 2,
  kCpdUsageSignAndCipher = 3,
};

// The provider parameter that carries the LanguageInfo.
inline constexpr std::uint32_t kCpdParamLanguage = 4;

// The protocol version the dispatcher speaks; providers may report 0 or 1.
inline constexpr std::int32_t kCpdProtocolVersion = 1;

#pragma GCC visibility push(default)
extern "C" {

// ---- Bound for every provider ----

std::int32_t CPAPI_InitializeLib(std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                 std::uint16_t resourceSubLanguage, void* parentWindow, std::int32_t initMode,
                                 void* opaque1, void* opaque2, const char* settingsFile, void* opaque3,
                                 std::int32_t opaque4, void* opaque5, void* opaque6, char* err, std::int32_t errLen);
void CPAPI_UninitializeLib(void* opaque1, std::uint32_t opaque2, void* opaque3, void* opaque4);
std::int32_t CPAPI_ConfigCryptoProvider(void* parentWindow, const char* settingsFile, void* opaque1, void* opaque2,
                                        void* opaque3, void* opaque4, char* err, std::int32_t errLen);

// Identity, asked once when the provider is loaded (required).
std::int32_t CPAPI_GetProviderId(void* opaque1, std::uint32_t opaque2, void* opaque3, void* opaque4, char* err,
                                 std::int32_t errLen);
std::int32_t CPAPI_GetProviderUsageMode(void* opaque1, std::uint32_t opaque2, void* opaque3, void* opaque4, char* err,
                                        std::int32_t errLen);
const char* CPAPI_GetProviderName(void* opaque1, std::uint32_t opaque2, void* opaque3, void* opaque4, char* err,
                                  std::int32_t errLen);
std::int32_t CPAPI_GetProviderVersion(void* opaque1, std::uint32_t opaque2, void* opaque3, void* opaque4, char* err,
                                      std::int32_t errLen);

std::int32_t CPAPI_GetProviderParam(std::uint32_t paramId, void* value, std::int32_t* size, char* err,
                                    std::int32_t errLen);
// Required: the dispatcher gives every provider its language (kCpdParamLanguage) with it.
std::int32_t CPAPI_SetProviderParam(std::uint32_t paramId, void* value, void* opaque1, void* opaque2, char* err,
                                    std::int32_t errLen);

void* CPAPI_AllocMemory(std::uint32_t size, void* opaque1, std::uint32_t opaque2, void* opaque3, void* opaque4,
                        char* err, std::int32_t errLen);
void* CPAPI_ReallocMemory(void* block, std::uint32_t size, void* opaque1, std::uint32_t opaque2, void* opaque3,
                          void* opaque4, char* err, std::int32_t errLen);
// Never called with a null block.
void CPAPI_FreeMemory(void* block, void* opaque1, std::uint32_t opaque2, void* opaque3, void* opaque4, char* err,
                      std::int32_t errLen);

// The context stays the provider's until CPAPI_FreeCryptoContext, which is never called with null.
CpdCryptoContext CPAPI_NewCryptoContext(CpdProviderHandle provider, std::uint32_t contextUsage,
                                        std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                        std::uint16_t resourceSubLanguage, void* userData, std::int32_t initKind,
                                        void* callback, void* callbackArgument, const char* settingsFile,
                                        void* parameters, std::int32_t opaque1, void* opaque2, void* opaque3,
                                        char* err, std::int32_t errLen);
std::int32_t CPAPI_FreeCryptoContext(CpdCryptoContext context, void* opaque1, std::uint32_t opaque2, void* opaque3,
                                     void* opaque4, char* err, std::int32_t errLen);
std::int32_t CPAPI_SetContextParam(CpdCryptoContext context, std::uint32_t paramId, void* opaque1, void* opaque2,
                                   void* opaque3, char* err, std::int32_t errLen);
std::int32_t CPAPI_GetContextParam(CpdCryptoContext context, std::uint32_t paramId, void* opaque1, void* opaque2,
                                   char* err, std::int32_t errLen);

std::int32_t CPAPI_SetCertificateVerifyMode(std::int32_t mode, char* err, std::int32_t errLen);
std::int32_t CPAPI_GetCertificateVerifyMode(std::int32_t* mode, char* err, std::int32_t errLen);
std::int32_t CPAPI_GenerateNewKey(CpdProviderHandle provider, std::uint16_t primaryLanguage,
                                  std::uint16_t subLanguage, std::uint16_t resourceSubLanguage, void* parentWindow,
                                  std::int32_t opaque1, std::int32_t opaque2, void* opaque3, void* opaque4,
                                  void* opaque5, const char* settingsFile, void* opaque6, std::int32_t opaque7,
                                  void* opaque8, void* opaque9, char* err, std::int32_t errLen);
std::int32_t CPAPI_InstallCertificate(CpdProviderHandle provider, std::uint16_t primaryLanguage,
                                      std::uint16_t subLanguage, std::uint16_t resourceSubLanguage,
                                      void* parentWindow, void* opaque1, std::int32_t* keyStorageKind,
                                      std::uint16_t opaque2, char* certificateFile, std::int32_t certificateFileSize,
                                      void* opaque3, std::int32_t opaque4, void* opaque5, void* opaque6, char* err,
                                      std::int32_t errLen);
std::int32_t CPAPI_ReloadCertificates(void* opaque1, void* opaque2, void** opaque3, std::int32_t* opaque4, char* err,
                                      std::int32_t errLen);

std::int32_t CPAPI_GetErrorCode(void);
std::intptr_t CPAPI_GetErrorDescription(void* opaque1, std::uint32_t opaque2);
std::intptr_t CPAPI_GetErrorInfo(void* opaque1, std::uint32_t opaque2);
std::intptr_t CPAPI_GetErrorParam(void* opaque1, void* opaque2, std::uint32_t opaque3);

// ---- Bound only for sign providers (usage modes 1 and 3) ----

// *result is the caller's block or null, *resultLength its size; the provider may put a block of its own in its place.
std::int32_t CPAPI_SignData(CpdCryptoContext context, const void* data, std::uint32_t length, void** result,
                            std::int32_t* resultLength, void* opaque1, std::int32_t opaque2, void* opaque3,
                            void* opaque4, char* err, std::int32_t errLen);
std::int32_t CPAPI_IsDataSigned(CpdCryptoContext context, const void* data, std::uint32_t length, void* opaque1,
                                std::int32_t opaque2, void* opaque3, void* opaque4, char* err, std::int32_t errLen);
// Non-zero when the signature is valid; the signer goes to *signer, whose size the caller passes.
std::int32_t CPAPI_CheckData(CpdCryptoContext context, const void* signedData, std::uint32_t length, void** content,
                             std::int32_t* contentLength, SignerInfo* signer, std::int32_t signerSize, void* opaque1,
                             void* opaque2, char* err, std::int32_t errLen);

// ---- Bound only for cipher providers (usage modes 2 and 3) ----

std::int32_t CPAPI_Random(void* opaque1, std::uint32_t opaque2, void* opaque3, std::uint32_t opaque4, void* opaque5,
                          void* opaque6, char* err, std::int32_t errLen);
std::int32_t CPAPI_EnCryptData(CpdCryptoContext context, const void* data, std::uint32_t length, void** result,
                               std::int32_t* resultLength, void* opaque1, std::int32_t opaque2, void* opaque3,
                               void* opaque4, char* err, std::int32_t errLen);
std::int32_t CPAPI_DeCryptData(CpdCryptoContext context, const void* data, std::uint32_t length, void** result,
                               std::int32_t* resultLength, void* opaque1, std::int32_t opaque2, void* opaque3,
                               void* opaque4, char* err, std::int32_t errLen);
std::int32_t CPAPI_HandShake(CpdProviderHandle provider, CpdCryptoContext context, void* opaque1,
                             const void* incoming, std::int32_t incomingLength, void** reply,
                             std::int32_t* replyLength, void* opaque2, std::int32_t opaque3, void* opaque4,
                             void* opaque5, char* err, std::int32_t errLen);
std::int32_t CPAPI_SetKeyHandler(std::uint32_t handlerType, CpdHandlerFunction handler, void* handlerData,
                                 std::uint32_t opaque1, void* opaque2, void* opaque3, char* err, std::int32_t errLen);

}  // extern "C"
#pragma GCC visibility pop
