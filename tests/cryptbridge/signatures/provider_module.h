// cryptbridge.dll as the dispatcher reaches it: loaded by path from the build's
// bin/ (where mespro.dll lies beside it), its exports bound by name. Loaded
// once for the test process and kept, as the dispatcher keeps its providers.
#pragma once

#include <cstdint>
#include <string>

#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/certificates/certificate_api.h"
#include "cryptbridge/signatures/signature_api.h"
#include "cryptbridge/signatures/signature_records.h"

namespace signature_test {

struct ProviderExports {
  decltype(&CPAPI_InitializeLib) initializeLib;
  decltype(&CPAPI_UninitializeLib) uninitializeLib;
  decltype(&CPAPI_SetCertificateVerifyMode) setCertificateVerifyMode;
  decltype(&CPAPI_GetCertificateVerifyMode) getCertificateVerifyMode;
  decltype(&CPAPI_GetCertificateInfo) getCertificateInfo;
  decltype(&CPAPI_AllocMemory) allocMemory;
  decltype(&CPAPI_FreeMemory) freeMemory;
  decltype(&CPAPI_CheckData) checkData;
  decltype(&CPAPI_IsDataSigned) isDataSigned;
  decltype(&CPAPI_VerifyFileSignature) verifyFileSignature;
  decltype(&CPAPI_VerifyFileSignatureEx) verifyFileSignatureEx;
};

// The loaded module's exports; the process ends with a message when the
// module or one of them is missing.
const ProviderExports& Cryptbridge();

// A caller's error buffer, as the export program passes it.
struct ErrorText {
  char text[1024] = {};
  std::string str() const { return text; }
};

}  // namespace signature_test
