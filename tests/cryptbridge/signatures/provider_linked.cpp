// The provider's exports as a program that links the provider's code sees
// them: the same table as the loaded module's, for the tests that need the
// provider's insides too.
#include "provider_module.h"

namespace signature_test {

const ProviderExports& Cryptbridge() {
  static const ProviderExports exports{
      &CPAPI_InitializeLib,         &CPAPI_UninitializeLib,    &CPAPI_SetCertificateVerifyMode,
      &CPAPI_GetCertificateVerifyMode, &CPAPI_GetCertificateInfo, &CPAPI_AllocMemory,
      &CPAPI_FreeMemory,            &CPAPI_CheckData,          &CPAPI_IsDataSigned,
      &CPAPI_VerifyFileSignature,   &CPAPI_VerifyFileSignatureEx};
  return exports;
}

}  // namespace signature_test
