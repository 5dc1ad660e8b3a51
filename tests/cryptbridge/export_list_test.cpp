// What "cryptbridge.dll" exports: the provider interface functions it defines
// and its further certificate, signature and key exports, and not one symbol
// more, so that nothing of its libraries can be bound by a client or clash
// with a host's own symbols.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "child_process.h"

namespace bridgetest {
namespace {

// Runs the program NM_PROGRAM with -D --defined-only on the module and keeps the last
// space-separated field of each output line as a symbol name. For example, the line
// "0000000000012340 T CPAPI_SignData" yields "CPAPI_SignData". A line without a space gives npos
// from find_last_of, and npos + 1 wraps to 0, so the whole line is kept. A failed run is reported
// through EXPECT_EQ, and whatever output it gave is still parsed.
std::set<std::string> DefinedDynamicSymbols(const std::string& module) {
  const testsupport::ChildResult listed = testsupport::RunChild(NM_PROGRAM, {"-D", "--defined-only", module});
  EXPECT_EQ(listed.exitCode, 0);
  std::set<std::string> names;
  std::istringstream lines(listed.standardOutput);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t nameStart = line.find_last_of(' ');
    names.insert(line.substr(nameStart + 1));
  }
  return names;
}

// Compares whole sets, so an extra exported symbol fails the test just as a missing one does.
TEST(ExportList, TheModuleExportsItsProviderInterfaceAndFurtherFunctionsOnly) {
  // Each name listed here must appear in the module's defined dynamic symbols, and none may appear
  // beyond these.
  const std::set<std::string> expected{
      "CPAPI_InitializeLib",
      "CPAPI_UninitializeLib",
      "CPAPI_ConfigCryptoProvider",
      "CPAPI_GetProviderId",
      "CPAPI_GetProviderUsageMode",
      "CPAPI_GetProviderName",
      "CPAPI_GetProviderVersion",
      "CPAPI_GetProviderParam",
      "CPAPI_SetProviderParam",
      "CPAPI_SetKeyHandler",
      "CPAPI_AllocMemory",
      "CPAPI_ReallocMemory",
      "CPAPI_FreeMemory",
      "CPAPI_NewCryptoContext",
      "CPAPI_FreeCryptoContext",
      "CPAPI_SetContextParam",
      "CPAPI_GetContextParam",
      "CPAPI_EnCryptData",
      "CPAPI_DeCryptData",
      "CPAPI_SignData",
      "CPAPI_CheckData",
      "CPAPI_IsDataSigned",
      "CPAPI_VerifyFileSignature",
      "CPAPI_VerifyFileSignatureEx",
      "CPAPI_HandShake",
      "CPAPI_ReloadCertificates",
      "CPAPI_SetCertificateVerifyMode",
      "CPAPI_GetCertificateVerifyMode",
      "CPAPI_GetCertificateInfo",
      "CPAPI_GetCertificateInfoEx",
      "CPAPI_GetCertificateInfoEx2",
      "CPAPI_FreeCertificateInfo",
      "CPAPI_FreeCertificateInfoEx",
      "CPAPI_CheckCertificateValidityPeriod",
      "CPAPI_SetInputFormat",
      "CPAPI_SetOutputFormat",
      "CPAPI_UseCertificateSerialNumberInsteadOfSubject",
      "CPAPI_CheckPSE",
      "CPAPI_PSEHavePassword",
      "CPAPI_CheckPrivateKeysToCertCorrespondence",
      "CheckCertExtensionFor_EXT_KEY_USAGE_OID",
      "CPAPI_GenerateNewKey",
      "CPAPI_ResetKeyPassword",
      "CPAPI_GetCertRequestInfo",
      "CPAPI_FreeCertRequestInfo",
      "CPAPI_GetCertRequestInfoEx",
      "CPAPI_FreeCertRequestInfoEx",
  };
  // The set comparison ignores order, and gtest prints both sets when they differ.
  EXPECT_EQ(DefinedDynamicSymbols(CRYPTBRIDGE_MODULE), expected);
}

}  // namespace
}  // namespace bridgetest
