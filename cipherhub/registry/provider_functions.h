// The provider functions of one registered module, bound by name. A slot is
// null when the module lacks the function or its usage mode excludes it.
#pragma once

#include "cipherhub/interface/provider_api.h"
#include "compat/module.h"

namespace cipherhub {

// One function pointer per provider call, each typed after its CPAPI_ declaration so that calls
// through the table are checked against it. Every slot of a new table is null, and the lifecycle
// and lookup code test the slots they use for null before relying on them.
struct ProviderFunctions {
  // When null, both initialize calls report the function as not supported and return no handle.
  decltype(&CPAPI_InitializeLib) initializeLib = nullptr;
  // When null, the uninitialize calls return 0 and leave the provider marked initialized.
  decltype(&CPAPI_UninitializeLib) uninitializeLib = nullptr;
  // A non-null value is what the lookup calls report to clients as configurable.
  decltype(&CPAPI_ConfigCryptoProvider) configCryptoProvider = nullptr;
  decltype(&CPAPI_GetProviderId) getProviderId = nullptr;
  decltype(&CPAPI_GetProviderUsageMode) getProviderUsageMode = nullptr;
  decltype(&CPAPI_GetProviderName) getProviderName = nullptr;
  decltype(&CPAPI_GetProviderVersion) getProviderVersion = nullptr;
  decltype(&CPAPI_GetProviderParam) getProviderParam = nullptr;
  decltype(&CPAPI_SetProviderParam) setProviderParam = nullptr;
  decltype(&CPAPI_AllocMemory) allocMemory = nullptr;
  decltype(&CPAPI_ReallocMemory) reallocMemory = nullptr;
  decltype(&CPAPI_FreeMemory) freeMemory = nullptr;
  decltype(&CPAPI_NewCryptoContext) newCryptoContext = nullptr;
  decltype(&CPAPI_FreeCryptoContext) freeCryptoContext = nullptr;
  decltype(&CPAPI_SetContextParam) setContextParam = nullptr;
  decltype(&CPAPI_GetContextParam) getContextParam = nullptr;
  decltype(&CPAPI_SetCertificateVerifyMode) setCertificateVerifyMode = nullptr;
  decltype(&CPAPI_GetCertificateVerifyMode) getCertificateVerifyMode = nullptr;
  decltype(&CPAPI_GenerateNewKey) generateNewKey = nullptr;
  decltype(&CPAPI_InstallCertificate) installCertificate = nullptr;
  decltype(&CPAPI_ReloadCertificates) reloadCertificates = nullptr;
  decltype(&CPAPI_GetErrorCode) getErrorCode = nullptr;
  decltype(&CPAPI_GetErrorDescription) getErrorDescription = nullptr;
  decltype(&CPAPI_GetErrorInfo) getErrorInfo = nullptr;
  decltype(&CPAPI_GetErrorParam) getErrorParam = nullptr;

  // Sign providers only.
  decltype(&CPAPI_SignData) signData = nullptr;
  decltype(&CPAPI_IsDataSigned) isDataSigned = nullptr;
  decltype(&CPAPI_CheckData) checkData = nullptr;

  // Cipher providers only.
  decltype(&CPAPI_Random) random = nullptr;
  decltype(&CPAPI_EnCryptData) enCryptData = nullptr;
  decltype(&CPAPI_DeCryptData) deCryptData = nullptr;
  decltype(&CPAPI_HandShake) handShake = nullptr;
  decltype(&CPAPI_SetKeyHandler) setKeyHandler = nullptr;
};

// The 25 functions looked up for every module.
void BindCommonFunctions(const compat::Module& module, ProviderFunctions& functions);
// Binds only signData, isDataSigned and checkData; the cipher slots are not touched.
void BindSignFunctions(const compat::Module& module, ProviderFunctions& functions);
// Binds only random, enCryptData, deCryptData, handShake and setKeyHandler.
void BindCipherFunctions(const compat::Module& module, ProviderFunctions& functions);

}  // namespace cipherhub
