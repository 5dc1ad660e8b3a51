// Certificates and the certificate verify mode.
#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/operations/forwarding.h"

namespace cipherhub {
namespace {

// A missing handle writes this text and returns 0, and a missing function writes the not-supported
// message. The dispatcher never clears err here, so after a success err holds whatever the caller
// or provider left in it.
constexpr ForwardRule<std::int32_t> kReloadCertificates{"CPAPI_ReloadCertificates", "Can't find provider by handle",
                                                        0};
// A missing handle returns 0 and writes nothing; only a missing function is reported.
constexpr ForwardRule<std::int32_t> kSetVerifyMode{"CPAPI_SetCertificateVerifyMode", nullptr, 0};
// Both reports are off: a missing provider or function returns 0 and leaves err and *mode as the
// caller gave them.
constexpr ForwardRule<std::int32_t> kGetVerifyMode{"CPAPI_GetCertificateVerifyMode", nullptr, 0, ClearError::kNever,
                                                   false};

}  // namespace
}  // namespace cipherhub

using namespace cipherhub;

// The handle only picks the registry entry; the provider gets the remaining arguments, not the
// handle.
std::int32_t CPDAPI_ReloadCertificates(CpdProviderHandle provider, void* opaque1, void* opaque2, void** opaque3,
                                       std::int32_t* opaque4, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::reloadCertificates>(provider, kReloadCertificates, {err, errLen},
                                                                 opaque1, opaque2, opaque3, opaque4, err, errLen);
}

std::int32_t CPDAPI_SetCertificateVerifyMode(CpdProviderHandle provider, std::int32_t mode, char* err,
                                             std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::setCertificateVerifyMode>(provider, kSetVerifyMode, {err, errLen}, mode,
                                                                       err, errLen);
}

std::int32_t CPDAPI_GetCertificateVerifyMode(CpdProviderHandle provider, std::int32_t* mode, char* err,
                                             std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::getCertificateVerifyMode>(provider, kGetVerifyMode, {err, errLen}, mode,
                                                                       err, errLen);
}
