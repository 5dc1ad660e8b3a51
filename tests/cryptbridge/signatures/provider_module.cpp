/*
 * Loads cryptbridge.dll once per process by the CRYPTBRIDGE_MODULE path and binds each export by
 * name into a ProviderExports table. A missing module or export prints the reason to stderr and
 * aborts the process, since no test can run without them. Cryptbridge() builds the table on first
 * use and returns the same table afterwards.
 */
#include "provider_module.h"

#include <cstdio>
#include <cstdlib>

#include "compat/module.h"

namespace signature_test {
namespace {

template <typename Function>
void Bind(const compat::Module& module, const char* name, Function& target) {
  // The symbol's address is cast to the exact function-pointer type of the target field, which the
  // header takes from each export's declaration.
  target = reinterpret_cast<Function>(module.Symbol(name));
  if (target != nullptr) return;
  std::fprintf(stderr, "%s does not export %s\n", CRYPTBRIDGE_MODULE, name);
  std::abort();
}

ProviderExports Load() {
  compat::ModuleLoadError error;
  // The module is allocated with new and never deleted, so no static destructor unloads it at exit
  // while other statics may still call into it.
  static const compat::Module& module = *new compat::Module(compat::Module::Load(CRYPTBRIDGE_MODULE, &error));
  if (!module) {
    std::fprintf(stderr, "cannot load %s: %s\n", CRYPTBRIDGE_MODULE, error.text.c_str());
    std::abort();
  }
  ProviderExports exports{};
  Bind(module, "CPAPI_InitializeLib", exports.initializeLib);
  Bind(module, "CPAPI_UninitializeLib", exports.uninitializeLib);
  Bind(module, "CPAPI_SetCertificateVerifyMode", exports.setCertificateVerifyMode);
  Bind(module, "CPAPI_GetCertificateVerifyMode", exports.getCertificateVerifyMode);
  Bind(module, "CPAPI_GetCertificateInfo", exports.getCertificateInfo);
  Bind(module, "CPAPI_AllocMemory", exports.allocMemory);
  Bind(module, "CPAPI_FreeMemory", exports.freeMemory);
  Bind(module, "CPAPI_CheckData", exports.checkData);
  Bind(module, "CPAPI_IsDataSigned", exports.isDataSigned);
  Bind(module, "CPAPI_VerifyFileSignature", exports.verifyFileSignature);
  Bind(module, "CPAPI_VerifyFileSignatureEx", exports.verifyFileSignatureEx);
  return exports;
}

}  // namespace

const ProviderExports& Cryptbridge() {
  // Function-local static initialization runs Load exactly once, even if several threads call
  // Cryptbridge first.
  static const ProviderExports exports = Load();
  return exports;
}

}  // namespace signature_test
