// Provider parameters and identity, by handle, by name and by id.
#include <mutex>

#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/operations/forwarding.h"

namespace cipherhub {
namespace {

// By handle and by name alike.
constexpr ForwardRule<std::int32_t> kGetParam{"CPAPI_GetProviderParam", kProviderNotInitialized, 0,
                                              ClearError::kBeforeCall};
// A rule holds the provider function's name, the message used when no provider is reached, the
// value returned on failure (rule.failure) and a ClearError setting. Both parameter rules fail
// with 0.
constexpr ForwardRule<std::int32_t> kSetParam{"CPAPI_SetProviderParam", kProviderNotInitialized, 0,
                                              ClearError::kBeforeCall};

// Holds a %s for the provider name, which the generic kProviderNotInitialized text lacks.
constexpr char kNamedProviderNotInitialized[] = "Crypto provider \"%s\" not initialized";
// The identity getters fail with -1, where the parameter calls fail with 0, so a caller must check
// each family against its own value.
constexpr ForwardRule<std::int32_t> kGetId{"CPAPI_GetProviderId", kNamedProviderNotInitialized, -1,
                                           ClearError::kFirst};
constexpr ForwardRule<std::int32_t> kGetUsageMode{"CPAPI_GetProviderUsageMode", kNamedProviderNotInitialized, -1,
                                                  ClearError::kFirst};
constexpr ForwardRule<std::int32_t> kGetVersion{"CPAPI_GetProviderVersion", kNamedProviderNotInitialized, -1,
                                                ClearError::kFirst};

// The identity getters answer a null name with -1 and no message.
template <auto Slot>
std::int32_t IdentityByName(const char* providerName, const ForwardRule<std::int32_t>& rule, void* opaque1,
                            std::uint32_t opaque2, void* opaque3, void* opaque4, char* err, std::int32_t errLen) {
  // A null name is caught before ForwardByName. err is cleared and the rule's failure (-1 for all
  // three identity rules) returns without any registry lookup.
  if (providerName == nullptr) {
    winsupport::ClearText(err, errLen);
    return rule.failure;
  }
  // err and errLen go twice: once as the buffer for the dispatcher's own message, once as trailing
  // arguments that the provider function itself receives.
  return ForwardByName<Slot>(providerName, rule, {err, errLen}, opaque1, opaque2, opaque3, opaque4, err, errLen);
}

}  // namespace
}  // namespace cipherhub

using namespace cipherhub;

// The provider is found by handle. The {err, errLen} buffer carries the dispatcher's failure
// message, while paramId, value, size, err and errLen go on to getProviderParam in that order.
std::int32_t CPDAPI_GetProviderParamByHandle(CpdProviderHandle provider, std::uint32_t paramId, void* value,
                                             std::int32_t* size, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::getProviderParam>(provider, kGetParam, {err, errLen}, paramId,
                                                               value, size, err, errLen);
}

std::int32_t CPDAPI_SetProviderParamByHandle(CpdProviderHandle provider, std::uint32_t paramId, void* value,
                                             void* opaque1, void* opaque2, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::setProviderParam>(provider, kSetParam, {err, errLen}, paramId,
                                                               value, opaque1, opaque2, err, errLen);
}

// The same forwarding as by handle, but the provider is looked up by name. Both forms share
// kGetParam, so they fail alike with 0.
std::int32_t CPDAPI_GetProviderParam(const char* providerName, std::uint32_t paramId, void* value,
                                     std::int32_t* size, char* err, std::int32_t errLen) {
  return ForwardByName<&ProviderFunctions::getProviderParam>(providerName, kGetParam, {err, errLen}, paramId,
                                                             value, size, err, errLen);
}

// setProviderParam is the one function that the module loader's final check requires, so an
// accepted provider always has it.
std::int32_t CPDAPI_SetProviderParam(const char* providerName, std::uint32_t paramId, void* value, void* opaque1,
                                     void* opaque2, char* err, std::int32_t errLen) {
  return ForwardByName<&ProviderFunctions::setProviderParam>(providerName, kSetParam, {err, errLen}, paramId,
                                                             value, opaque1, opaque2, err, errLen);
}

// The four opaque arguments are not read by the dispatcher and reach the provider's getProviderId
// unchanged.
std::int32_t CPDAPI_GetProviderId(const char* providerName, void* opaque1, std::uint32_t opaque2, void* opaque3,
                                  void* opaque4, char* err, std::int32_t errLen) {
  return IdentityByName<&ProviderFunctions::getProviderId>(providerName, kGetId, opaque1, opaque2, opaque3, opaque4,
                                                           err, errLen);
}

std::int32_t CPDAPI_GetProviderUsageMode(const char* providerName, void* opaque1, std::uint32_t opaque2,
                                         void* opaque3, void* opaque4, char* err, std::int32_t errLen) {
  return IdentityByName<&ProviderFunctions::getProviderUsageMode>(providerName, kGetUsageMode, opaque1, opaque2,
                                                                  opaque3, opaque4, err, errLen);
}

std::int32_t CPDAPI_GetProviderVersion(const char* providerName, void* opaque1, std::uint32_t opaque2, void* opaque3,
                                       void* opaque4, char* err, std::int32_t errLen) {
  return IdentityByName<&ProviderFunctions::getProviderVersion>(providerName, kGetVersion, opaque1, opaque2, opaque3,
                                                                opaque4, err, errLen);
}

// Looks the provider up by id rather than name. It returns the provider's own name pointer, or
// null with a message when no entry has that id.
const char* CPDAPI_GetProviderName(std::uint32_t providerId, void* opaque1, std::uint32_t opaque2, void* opaque3,
                                   void* opaque4, char* err, std::int32_t errLen) {
  // The unsigned id is reinterpreted as signed for the lookup. For example, 0xFFFFFFFF searches
  // for -1, and the message then prints -1.
  const EntryPtr entry = TheRegistry().FindById(static_cast<std::int32_t>(providerId));
  if (!entry) {
    winsupport::FormatError(err, errLen, "Crypto provider %ld not initialized",
                            static_cast<long>(static_cast<std::int32_t>(providerId)));
    return nullptr;
  }
  // err is cleared only once an entry is found, before the provider gets a chance to write to it.
  winsupport::ClearText(err, errLen);
  // The entry is already in hand, so CallProvider is used directly. The inline rule has no message
  // and fails with null.
  return CallProvider<&ProviderFunctions::getProviderName>(
      entry, ForwardRule<const char*>{"CPAPI_GetProviderName", nullptr, nullptr}, {err, errLen}, opaque1, opaque2,
      opaque3, opaque4, err, errLen);
}
