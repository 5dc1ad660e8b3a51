// The dispatcher interface: the functions "CipherHub.dll" exports. Clients load
// the library at run time and bind these names with dlsym.
//
// Conventions are those of the provider interface (provider_api.h): err/errLen
// take a failure text of at most errLen - 1 characters (none for a null err or
// an errLen of 0); non-zero results are success, except for the CpdStatus of
// encryption, decryption and handshakes. A provider handle stays valid while its
// provider is registered: not after CPDAPI_UninitializeLib has unloaded it.
// Memory of a provider is allocated and released through that provider
// (CPDAPI_AllocMemory, CPDAPI_ReallocMemory, CPDAPI_FreeMemory); CPD_ functions
// work on the dispatcher's own heap.
#pragma once

#include <cstdint>

#include "cipherhub/interface/crypto_records.h"
#include "cipherhub/interface/provider_api.h"

#pragma GCC visibility push(default)
extern "C" {

// ---- The library and its provider registry ----

// Reads the settings file's provider list and loads the providers; returns 1
// when the library is (or already was) initialized. initMode 2 requires a
// settings file. err holds the last loading message.
std::int32_t CPDAPI_InitializeLib(std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                  std::uint16_t resourceSubLanguage, void* parentWindow, std::int32_t initMode,
                                  void* opaque1, void* opaque2, const char* settingsFile, void* opaque3,
                                  std::int32_t opaque4, void* opaque5, void* opaque6, char* err,
                                  std::int32_t errLen);
// Uninitializes and unloads every initialized provider; the arguments go to
// each CPAPI_UninitializeLib. Returns 0. When a process exits with the library
// still loaded, this is done at exit (with null arguments), before the
// providers' static objects are destroyed.
std::int32_t CPDAPI_UninitializeLib(void* opaque1, std::uint32_t opaque2, void* opaque3, void* opaque4);

// Initialize a provider (at most once until it is uninitialized) and return its handle.
CpdProviderHandle CPDAPI_InitCryptoProviderById(std::uint32_t providerId, std::uint16_t primaryLanguage,
                                                std::uint16_t subLanguage, std::uint16_t resourceSubLanguage,
                                                void* parentWindow, std::int32_t initMode, void* opaque1,
                                                void* opaque2, const char* settingsFile, void* opaque3,
                                                std::int32_t opaque4, void* opaque5, void* opaque6, char* err,
                                                std::int32_t errLen);
CpdProviderHandle CPDAPI_InitCryptoProviderByName(const char* providerName, std::uint16_t primaryLanguage,
                                                  std::uint16_t subLanguage, std::uint16_t resourceSubLanguage,
                                                  void* parentWindow, std::int32_t initMode, void* opaque1,
                                                  void* opaque2, const char* settingsFile, void* opaque3,
                                                  std::int32_t opaque4, void* opaque5, void* opaque6, char* err,
                                                  std::int32_t errLen);
std::int32_t CPDAPI_DeInitCryptoProviderById(std::uint32_t providerId, void* opaque1, std::uint32_t opaque2,
                                             void* opaque3, void* opaque4, char* err, std::int32_t errLen);
std::int32_t CPDAPI_DeInitCryptoProviderByName(const char* providerName, void* opaque1, std::uint32_t opaque2,
                                               void* opaque3, void* opaque4, char* err, std::int32_t errLen);

// 1 when a provider of that name is registered; *initialized tells whether it is initialized.
std::int32_t CPDAPI_IsCryptoProviderSupported(const char* providerName, std::int32_t* initialized);
// The handle of a registered provider, initialized or not. Only the id and err are used.
CpdProviderHandle CPDAPI_GetCryptoProviderHandle(std::uint32_t providerId, char* unused1, void* unused2,
                                                 std::int32_t unused3, void** unused4, std::int32_t* unused5,
                                                 char* err, std::int32_t errLen);
std::int32_t CPDAPI_GetCryptoProviderInfo(const char* providerName, char* settingsFile, std::int32_t settingsFileSize,
                                          char* modulePath, std::int32_t modulePathSize, std::int32_t* initialized,
                                          std::int32_t* configurable, void* opaque1, void* opaque2, void* opaque3,
                                          void* opaque4, char* err, std::int32_t errLen);

// Describes the registered provider at index (0 for the first, in registration
// order) in the record, whose tag the caller sets to kProviderRecordTag and whose
// size it passes. 1 when there is such a provider; 0, record untouched, past the
// last one or for a null, short or untagged record.
std::int32_t CPDAPI_EnumCryptoProviders(std::int32_t index, ProviderRecord* record, std::int32_t recordSize);

// The provider chosen in a settings file: cipher picks the sign or cipher key,
// useDefault the dispatcher's defaults in its own settings file.
std::int32_t CPDAPI_GetCryptoProviderName(const char* settingsFile, char* providerName, std::int32_t providerNameSize,
                                          std::int32_t cipher, std::int32_t useDefault);
std::int32_t CPDAPI_SetCryptoProviderName(const char* settingsFile, const char* sectionName, std::int32_t cipher,
                                          std::int32_t useDefault);
// Copy the default provider's name into name and return the dispatcher's own copy.
const char* CPDAPI_GetDefaultSignCryptoProvider(char* name, std::int32_t nameSize);
const char* CPDAPI_GetDefaultCipherCryptoProvider(char* name, std::int32_t nameSize);
// Let the user pick a provider; 1 when one was picked (its name is then in providerName).
std::int32_t CPDAPI_SelectSignCryptoProvider(void* parentWindow, const char* settingsFile, char* providerName,
                                             std::int32_t providerNameSize, std::int32_t setDefault);
std::int32_t CPDAPI_SelectCipherCryptoProvider(void* parentWindow, const char* settingsFile, char* providerName,
                                               std::int32_t providerNameSize, std::int32_t setDefault);

void* CPD_AllocMemory(std::int32_t size);
void CPD_FreeMemory(void* block, void* unused);
void* CPD_ReallocMemory(void* block, std::int32_t size, void* unused1, void* unused2);

// ---- Operations forwarded to a provider ----

std::int32_t CPDAPI_SignData(CpdProviderHandle provider, CpdCryptoContext context, const void* data,
                             std::uint32_t length, void** result, std::int32_t* resultLength, void* opaque1,
                             std::int32_t opaque2, void* opaque3, void* opaque4, char* err, std::int32_t errLen);
std::int32_t CPDAPI_IsDataSigned(CpdProviderHandle provider, CpdCryptoContext context, const void* data,
                                 std::uint32_t length, void* opaque1, std::int32_t opaque2, void* opaque3,
                                 void* opaque4, char* err, std::int32_t errLen);
std::int32_t CPDAPI_CheckData(CpdProviderHandle provider, CpdCryptoContext context, const void* signedData,
                              std::uint32_t length, void** content, std::int32_t* contentLength, SignerInfo* signer,
                              std::int32_t signerSize, void* opaque1, void* opaque2, char* err, std::int32_t errLen);

std::int32_t CPDAPI_Random(CpdProviderHandle provider, void* opaque1, std::uint32_t opaque2, void* opaque3,
                           std::uint32_t opaque4, void* opaque5, void* opaque6, char* err, std::int32_t errLen);
std::int32_t CPDAPI_EnCryptData(CpdProviderHandle provider, CpdCryptoContext context, const void* data,
                                std::uint32_t length, void** result, std::int32_t* resultLength, void* opaque1,
                                std::int32_t opaque2, void* opaque3, void* opaque4, char* err, std::int32_t errLen);
std::int32_t CPDAPI_DeCryptData(CpdProviderHandle provider, CpdCryptoContext context, const void* data,
                                std::uint32_t length, void** result, std::int32_t* resultLength, void* opaque1,
                                std::int32_t opaque2, void* opaque3, void* opaque4, char* err, std::int32_t errLen);
std::int32_t CPDAPI_HandShake(CpdProviderHandle provider, CpdCryptoContext context, void* opaque1,
                              const void* incoming, std::int32_t incomingLength, void** reply,
                              std::int32_t* replyLength, void* opaque2, std::int32_t opaque3, void* opaque4,
                              void* opaque5, char* err, std::int32_t errLen);
std::int32_t CPDAPI_SetKeyHandler(CpdProviderHandle provider, std::uint32_t handlerType, CpdHandlerFunction handler,
                                  void* handlerData, std::uint32_t opaque1, void* opaque2, void* opaque3, char* err,
                                  std::int32_t errLen);

// A settingsFile that is null or empty stands for the provider's own settings file.
CpdCryptoContext CPDAPI_NewCryptoContext(CpdProviderHandle provider, std::uint32_t contextUsage,
                                         std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                         std::uint16_t resourceSubLanguage, void* userData, std::int32_t initKind,
                                         void* callback, void* callbackArgument, const char* settingsFile,
                                         void* parameters, std::int32_t opaque1, void* opaque2, void* opaque3,
                                         char* err, std::int32_t errLen);
// A null context is freed already: 1.
std::int32_t CPDAPI_FreeCryptoContext(CpdProviderHandle provider, CpdCryptoContext context, void* opaque1,
                                      std::uint32_t opaque2, void* opaque3, void* opaque4, char* err,
                                      std::int32_t errLen);
std::int32_t CPDAPI_SetContextParam(CpdProviderHandle provider, CpdCryptoContext context, std::uint32_t paramId,
                                    void* opaque1, void* opaque2, void* opaque3, char* err, std::int32_t errLen);
// -1 on failure.
std::int32_t CPDAPI_GetContextParam(CpdProviderHandle provider, CpdCryptoContext context, std::uint32_t paramId,
                                    void* opaque1, void* opaque2, char* err, std::int32_t errLen);

void* CPDAPI_AllocMemory(CpdProviderHandle provider, std::uint32_t size, void* opaque1, std::uint32_t opaque2,
                         void* opaque3, void* opaque4, char* err, std::int32_t errLen);
void* CPDAPI_ReallocMemory(CpdProviderHandle provider, void* block, std::uint32_t size, void* opaque1,
                           std::uint32_t opaque2, void* opaque3, void* opaque4, char* err, std::int32_t errLen);
// A null block is left alone.
void CPDAPI_FreeMemory(CpdProviderHandle provider, void* block, void* opaque1, std::uint32_t opaque2, void* opaque3,
                       void* opaque4, char* err, std::int32_t errLen);

std::int32_t CPDAPI_GetProviderParamByHandle(CpdProviderHandle provider, std::uint32_t paramId, void* value,
                                             std::int32_t* size, char* err, std::int32_t errLen);
std::int32_t CPDAPI_SetProviderParamByHandle(CpdProviderHandle provider, std::uint32_t paramId, void* value,
                                             void* opaque1, void* opaque2, char* err, std::int32_t errLen);
std::int32_t CPDAPI_GetProviderParam(const char* providerName, std::uint32_t paramId, void* value,
                                     std::int32_t* size, char* err, std::int32_t errLen);
std::int32_t CPDAPI_SetProviderParam(const char* providerName, std::uint32_t paramId, void* value, void* opaque1,
                                     void* opaque2, char* err, std::int32_t errLen);

// Identity of a provider by name; -1 on failure.
std::int32_t CPDAPI_GetProviderId(const char* providerName, void* opaque1, std::uint32_t opaque2, void* opaque3,
                                  void* opaque4, char* err, std::int32_t errLen);
std::int32_t CPDAPI_GetProviderUsageMode(const char* providerName, void* opaque1, std::uint32_t opaque2,
                                         void* opaque3, void* opaque4, char* err, std::int32_t errLen);
std::int32_t CPDAPI_GetProviderVersion(const char* providerName, void* opaque1, std::uint32_t opaque2, void* opaque3,
                                       void* opaque4, char* err, std::int32_t errLen);
// The provider's own name text, by provider id.
const char* CPDAPI_GetProviderName(std::uint32_t providerId, void* opaque1, std::uint32_t opaque2, void* opaque3,
                                   void* opaque4, char* err, std::int32_t errLen);

std::int32_t CPDAPI_ReloadCertificates(CpdProviderHandle provider, void* opaque1, void* opaque2, void** opaque3,
                                       std::int32_t* opaque4, char* err, std::int32_t errLen);
std::int32_t CPDAPI_SetCertificateVerifyMode(CpdProviderHandle provider, std::int32_t mode, char* err,
                                             std::int32_t errLen);
std::int32_t CPDAPI_GetCertificateVerifyMode(CpdProviderHandle provider, std::int32_t* mode, char* err,
                                             std::int32_t errLen);

std::int32_t CPDAPI_GetErrorCode(CpdProviderHandle provider);
std::intptr_t CPDAPI_GetErrorDescription(CpdProviderHandle provider, void* opaque1, std::uint32_t opaque2);
std::intptr_t CPDAPI_GetErrorInfo(CpdProviderHandle provider, void* opaque1, std::uint32_t opaque2);
std::intptr_t CPDAPI_GetErrorParam(CpdProviderHandle provider, void* opaque1, void* opaque2, std::uint32_t opaque3);

// Runs the provider's own settings dialog; settingsFile null stands for its own settings file.
std::int32_t CPDAPI_ConfigCryptoProvider(const char* providerName, const char* settingsFile, void* parentWindow,
                                         void* opaque1, void* opaque2, void* opaque3, void* opaque4, char* err,
                                         std::int32_t errLen);
// Shows the provider list (filter 1 sign, 2 cipher, 3 all), preselecting providerName;
// 1 when the user picked a provider, whose name is then in providerName.
std::int32_t CPDAPI_ConfigCryptoProviders(void* parentWindow, char* providerName, std::int32_t providerNameSize,
                                          std::int32_t filter);

}  // extern "C"
#pragma GCC visibility pop
