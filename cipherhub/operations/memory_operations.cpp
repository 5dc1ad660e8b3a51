// Blocks on a provider's heap.
#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/operations/forwarding.h"

namespace cipherhub {
namespace {

// A missing provider writes kProviderNotInstalled and gives null. err is not cleared, so a success
// leaves it as it was.
constexpr ForwardRule<void*> kAllocMemory{"CPAPI_AllocMemory", kProviderNotInstalled, nullptr};
constexpr ForwardRule<void*> kReallocMemory{"CPAPI_ReallocMemory", kProviderNotInstalled, nullptr};

}  // namespace
}  // namespace cipherhub

using namespace cipherhub;

// The block lives on the provider's heap and must go back through CPDAPI_ReallocMemory or
// CPDAPI_FreeMemory with the same handle.
void* CPDAPI_AllocMemory(CpdProviderHandle provider, std::uint32_t size, void* opaque1, std::uint32_t opaque2,
                         void* opaque3, void* opaque4, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::allocMemory>(provider, kAllocMemory, {err, errLen}, size, opaque1,
                                                          opaque2, opaque3, opaque4, err, errLen);
}

// For a missing provider or function, null comes back and the provider never sees block.
void* CPDAPI_ReallocMemory(CpdProviderHandle provider, void* block, std::uint32_t size, void* opaque1,
                           std::uint32_t opaque2, void* opaque3, void* opaque4, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::reallocMemory>(provider, kReallocMemory, {err, errLen}, block, size,
                                                            opaque1, opaque2, opaque3, opaque4, err, errLen);
}

void CPDAPI_FreeMemory(CpdProviderHandle provider, void* block, void* opaque1, std::uint32_t opaque2, void* opaque3,
                       void* opaque4, char* err, std::int32_t errLen) {
  // Providers are never asked to free null.
  if (block == nullptr) return;
  // The null check comes before this lookup, so a null block returns silently even for an unknown
  // handle. err is never cleared here.
  const EntryPtr entry = TheRegistry().FindByHandle(provider);
  if (!entry) {
    // Since there is no result to signal failure, the missing provider is reported only through
    // this text.
    winsupport::CopyText(err, errLen, kProviderNotInstalled);
    return;
  }
  if (entry->functions.freeMemory == nullptr) {
    ReportNotSupported({err, errLen}, *entry, "CPAPI_FreeMemory");
    return;
  }
  // Any failure text here comes from the provider itself.
  entry->functions.freeMemory(block, opaque1, opaque2, opaque3, opaque4, err, errLen);
}
