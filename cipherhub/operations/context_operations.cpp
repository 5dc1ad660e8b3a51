// Crypto contexts and their parameters. The dispatcher counts the open
// contexts of every provider: a provider with open contexts must stay.
#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/operations/forwarding.h"

namespace cipherhub {
namespace {

constexpr ForwardRule<std::int32_t> kSetContextParam{"CPAPI_SetContextParam", kProviderNotInitialized, 0,
                                                     ClearError::kFirst};
// Failure here is -1, not 0 as for SetContextParam, so callers test for -1 to spot a missing
// provider or function.
constexpr ForwardRule<std::int32_t> kGetContextParam{"CPAPI_GetContextParam", kProviderNotInitialized, -1,
                                                     ClearError::kFirst};

// Lowers the open-context count by one, but never below zero. When compare_exchange_weak fails,
// whether spuriously or because another thread changed the count, it reloads open with the current
// value, so the loop retries until it wins or sees 0. For example, two threads freeing against a
// count of 1 leave it at 0, not -1.
void CountClosedContext(ProviderEntry& entry) {
  std::int32_t open = entry.openContexts.load();
  while (open > 0 && !entry.openContexts.compare_exchange_weak(open, open - 1)) {
  }
}

}  // namespace
}  // namespace cipherhub

using namespace cipherhub;

CpdCryptoContext CPDAPI_NewCryptoContext(CpdProviderHandle provider, std::uint32_t contextUsage,
                                         std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                         std::uint16_t resourceSubLanguage, void* userData, std::int32_t initKind,
                                         void* callback, void* callbackArgument, const char* settingsFile,
                                         void* parameters, std::int32_t opaque1, void* opaque2, void* opaque3,
                                         char* err, std::int32_t errLen) {
  winsupport::ClearText(err, errLen);
  const EntryPtr entry = TheRegistry().FindByHandle(provider);
  // A missing provider returns null and leaves err empty, unlike the forwarded calls, which write
  // a not-found text.
  if (!entry) return nullptr;
  const auto newContext = entry->functions.newCryptoContext;
  if (newContext == nullptr) {
    ReportNotSupported({err, errLen}, *entry, "CPAPI_NewCryptoContext");
    return nullptr;
  }
  // A null or empty settings file falls back to the entry's own settings file.
  if (settingsFile == nullptr || *settingsFile == '\0') settingsFile = entry->settingsFile.c_str();
  CpdCryptoContext context =
      newContext(provider, contextUsage, primaryLanguage, subLanguage, resourceSubLanguage, userData, initKind,
                 callback, callbackArgument, settingsFile, parameters, opaque1, opaque2, opaque3, err, errLen);
  // Only contexts the provider actually created are counted, and they are counted against the
  // entry of this handle. A provider with a non-zero count must stay loaded.
  if (context != nullptr) ++entry->openContexts;
  return context;
}

std::int32_t CPDAPI_FreeCryptoContext(CpdProviderHandle provider, CpdCryptoContext context, void* opaque1,
                                      std::uint32_t opaque2, void* opaque3, void* opaque4, char* err,
                                      std::int32_t errLen) {
  winsupport::ClearText(err, errLen);
  const EntryPtr entry = TheRegistry().FindByHandle(provider);
  if (!entry) return 0;
  // A null context counts as freed without calling the provider, which is never given null, and
  // the count is left alone.
  if (context == nullptr) return 1;
  const auto freeContext = entry->functions.freeCryptoContext;
  // A provider without CPAPI_FreeCryptoContext returns 0 and writes no not-supported text.
  if (freeContext == nullptr) return 0;
  const std::int32_t freed = freeContext(context, opaque1, opaque2, opaque3, opaque4, err, errLen);
  // The count drops only when the provider reports success. A failed free keeps the context
  // counted, so the provider stays.
  if (freed != 0) CountClosedContext(*entry);
  return freed;
}

std::int32_t CPDAPI_SetContextParam(CpdProviderHandle provider, CpdCryptoContext context, std::uint32_t paramId,
                                    void* opaque1, void* opaque2, void* opaque3, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::setContextParam>(provider, kSetContextParam, {err, errLen}, context,
                                                              paramId, opaque1, opaque2, opaque3, err, errLen);
}

std::int32_t CPDAPI_GetContextParam(CpdProviderHandle provider, CpdCryptoContext context, std::uint32_t paramId,
                                    void* opaque1, void* opaque2, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::getContextParam>(provider, kGetContextParam, {err, errLen}, context,
                                                              paramId, opaque1, opaque2, err, errLen);
}
