// A provider's own error information, passed back as the provider gives it.
// These calls have no error buffer: a missing provider or function gives 0.
#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/operations/forwarding.h"

namespace cipherhub {
namespace {

// Builds a rule that reports nothing: no not-found text, no not-supported text, no clearing, and 0
// as the failure. The calls below pass an empty ErrorBuffer because they have no caller buffer.
template <typename Result>
constexpr ForwardRule<Result> Silent(const char* function) {
  return {function, nullptr, 0, ClearError::kNever, false};
}

}  // namespace
}  // namespace cipherhub

using namespace cipherhub;

// A result of 0 means either a missing provider or function, or an error code of 0 from the
// provider itself.
std::int32_t CPDAPI_GetErrorCode(CpdProviderHandle provider) {
  return ForwardByHandle<&ProviderFunctions::getErrorCode>(provider, Silent<std::int32_t>("CPAPI_GetErrorCode"), {});
}

// The intptr_t result is the provider's pointer-width value, returned unchanged.
std::intptr_t CPDAPI_GetErrorDescription(CpdProviderHandle provider, void* opaque1, std::uint32_t opaque2) {
  return ForwardByHandle<&ProviderFunctions::getErrorDescription>(
      provider, Silent<std::intptr_t>("CPAPI_GetErrorDescription"), {}, opaque1, opaque2);
}

std::intptr_t CPDAPI_GetErrorInfo(CpdProviderHandle provider, void* opaque1, std::uint32_t opaque2) {
  return ForwardByHandle<&ProviderFunctions::getErrorInfo>(provider, Silent<std::intptr_t>("CPAPI_GetErrorInfo"), {},
                                                           opaque1, opaque2);
}

// The three opaque arguments go on in the caller's order, without the handle.
std::intptr_t CPDAPI_GetErrorParam(CpdProviderHandle provider, void* opaque1, void* opaque2, std::uint32_t opaque3) {
  return ForwardByHandle<&ProviderFunctions::getErrorParam>(provider, Silent<std::intptr_t>("CPAPI_GetErrorParam"), {},
                                                            opaque1, opaque2, opaque3);
}
