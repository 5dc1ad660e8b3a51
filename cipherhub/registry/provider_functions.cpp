/*
 * Fills a ProviderFunctions table from a loaded module by looking each function up under its
 * exported CPAPI_ name. The common group is bound for any module the caller passes. The sign and
 * cipher groups are separate calls, so the caller decides which of them a module gets, and the
 * slots of a group it skips keep whatever value they held.
 */
#include "cipherhub/registry/provider_functions.h"

namespace cipherhub {
namespace {

// Stores whatever address the module returns for the exact name, cast to the slot's own pointer
// type; the declaration in provider_api.h, not the module, decides how the function is later
// called.
template <typename Function>
void Bind(const compat::Module& module, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(module.Symbol(name));
}

}  // namespace

// Overwrites all 25 common slots on each call, including any that an earlier call had set.
void BindCommonFunctions(const compat::Module& module, ProviderFunctions& f) {
  Bind(module, "CPAPI_InitializeLib", f.initializeLib);
  Bind(module, "CPAPI_UninitializeLib", f.uninitializeLib);
  Bind(module, "CPAPI_ConfigCryptoProvider", f.configCryptoProvider);
  Bind(module, "CPAPI_GetProviderId", f.getProviderId);
  Bind(module, "CPAPI_GetProviderUsageMode", f.getProviderUsageMode);
  Bind(module, "CPAPI_GetProviderName", f.getProviderName);
  Bind(module, "CPAPI_GetProviderVersion", f.getProviderVersion);
  Bind(module, "CPAPI_GetProviderParam", f.getProviderParam);
  Bind(module, "CPAPI_SetProviderParam", f.setProviderParam);
  Bind(module, "CPAPI_AllocMemory", f.allocMemory);
  Bind(module, "CPAPI_ReallocMemory", f.reallocMemory);
  Bind(module, "CPAPI_FreeMemory", f.freeMemory);
  Bind(module, "CPAPI_NewCryptoContext", f.newCryptoContext);
  Bind(module, "CPAPI_FreeCryptoContext", f.freeCryptoContext);
  Bind(module, "CPAPI_SetContextParam", f.setContextParam);
  Bind(module, "CPAPI_GetContextParam", f.getContextParam);
  Bind(module, "CPAPI_SetCertificateVerifyMode", f.setCertificateVerifyMode);
  Bind(module, "CPAPI_GetCertificateVerifyMode", f.getCertificateVerifyMode);
  Bind(module, "CPAPI_GenerateNewKey", f.generateNewKey);
  Bind(module, "CPAPI_InstallCertificate", f.installCertificate);
  Bind(module, "CPAPI_ReloadCertificates", f.reloadCertificates);
  Bind(module, "CPAPI_GetErrorCode", f.getErrorCode);
  Bind(module, "CPAPI_GetErrorDescription", f.getErrorDescription);
  Bind(module, "CPAPI_GetErrorInfo", f.getErrorInfo);
  Bind(module, "CPAPI_GetErrorParam", f.getErrorParam);
}

void BindSignFunctions(const compat::Module& module, ProviderFunctions& f) {
  Bind(module, "CPAPI_SignData", f.signData);
  Bind(module, "CPAPI_IsDataSigned", f.isDataSigned);
  Bind(module, "CPAPI_CheckData", f.checkData);
}

// The five cipher slots; BindSignFunctions does the same for the three sign slots.
void BindCipherFunctions(const compat::Module& module, ProviderFunctions& f) {
  Bind(module, "CPAPI_Random", f.random);
  Bind(module, "CPAPI_EnCryptData", f.enCryptData);
  Bind(module, "CPAPI_DeCryptData", f.deCryptData);
  Bind(module, "CPAPI_HandShake", f.handShake);
  Bind(module, "CPAPI_SetKeyHandler", f.setKeyHandler);
}

}  // namespace cipherhub
