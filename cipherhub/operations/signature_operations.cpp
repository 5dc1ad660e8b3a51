// Signing and checking signatures.
#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/operations/forwarding.h"

namespace cipherhub {
namespace {

// All three rules fail with 0 and use kProviderNotInstalled when the handle reaches no provider.
// Giving no fourth field, they take ForwardRule's default ClearError setting.
constexpr ForwardRule<std::int32_t> kSignData{"CPAPI_SignData", kProviderNotInstalled, 0};
constexpr ForwardRule<std::int32_t> kIsDataSigned{"CPAPI_IsDataSigned", kProviderNotInstalled, 0};
constexpr ForwardRule<std::int32_t> kCheckData{"CPAPI_CheckData", kProviderNotInstalled, 0};

}  // namespace
}  // namespace cipherhub

using namespace cipherhub;

// Arguments go to the provider's signData in the same order. result and resultLength are handed
// over as pointers for the provider to fill, and the opaque values pass through unread.
std::int32_t CPDAPI_SignData(CpdProviderHandle provider, CpdCryptoContext context, const void* data,
                             std::uint32_t length, void** result, std::int32_t* resultLength, void* opaque1,
                             std::int32_t opaque2, void* opaque3, void* opaque4, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::signData>(provider, kSignData, {err, errLen}, context, data, length,
                                                       result, resultLength, opaque1, opaque2, opaque3, opaque4, err,
                                                       errLen);
}

// Returns what isDataSigned returns, or 0 when the handle reaches no provider, so 0 alone does not
// show which of the two happened.
std::int32_t CPDAPI_IsDataSigned(CpdProviderHandle provider, CpdCryptoContext context, const void* data,
                                 std::uint32_t length, void* opaque1, std::int32_t opaque2, void* opaque3,
                                 void* opaque4, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::isDataSigned>(provider, kIsDataSigned, {err, errLen}, context, data,
                                                           length, opaque1, opaque2, opaque3, opaque4, err, errLen);
}

// The pointers after length (content, contentLength, signer and signerSize) are handed to the
// provider's checkData unchanged, for it to fill.
std::int32_t CPDAPI_CheckData(CpdProviderHandle provider, CpdCryptoContext context, const void* signedData,
                              std::uint32_t length, void** content, std::int32_t* contentLength, SignerInfo* signer,
                              std::int32_t signerSize, void* opaque1, void* opaque2, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::checkData>(provider, kCheckData, {err, errLen}, context, signedData,
                                                        length, content, contentLength, signer, signerSize, opaque1,
                                                        opaque2, err, errLen);
}
