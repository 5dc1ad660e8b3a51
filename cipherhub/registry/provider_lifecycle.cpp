// Initializing and uninitializing single providers. The registry mutex is held
// across the provider's own call, so that a provider is initialized at most
// once however many threads ask.
#include <mutex>

#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/operations/provider_messages.h"
#include "cipherhub/registry/hub_state.h"
#include "cipherhub/registry/process_exit.h"
#include "winsupport/error_buffer.h"

namespace cipherhub {
namespace {

// The arguments of CPAPI_InitializeLib before the error buffer.
struct InitArguments {
  std::uint16_t primaryLanguage, subLanguage, resourceSubLanguage;
  // Null selects the dispatcher's default parent window.
  void* parentWindow;
  std::int32_t initMode;
  void *opaque1, *opaque2;
  // Null or empty selects the settings file registered with the entry, which may itself be empty.
  const char* settingsFile;
  void* opaque3;
  std::int32_t opaque4;
  void *opaque5, *opaque6;
};

// The older SSL provider, which clients must not uninitialize: it stays
// initialized until the library itself is uninitialized.
constexpr std::int32_t kPermanentProviderId = 2;
// Matched exactly, case included, against the registered provider name; the by-id calls use
// kPermanentProviderId instead.
constexpr char kPermanentProviderName[] = "SignalComSSLPro";

// Calls the module's CPAPI_InitializeLib at most once per entry. An entry that is already
// initialized gets its handle back at once, and the arguments of that later call, settings file
// included, never reach the module. The error buffer goes to the module as is, so the module's own
// message reaches the client on failure.
CpdProviderHandle InitializeProviderLocked(ProviderEntry& entry, const InitArguments& a, ErrorBuffer err) {
  if (entry.initialized) return entry.handle();
  if (entry.functions.initializeLib == nullptr) {
    ReportNotSupported(err, entry, "CPAPI_InitializeLib");
    return nullptr;
  }
  void* parent = a.parentWindow != nullptr ? a.parentWindow : TheState().defaultParentWindow;
  const char* settingsFile =
      a.settingsFile != nullptr && *a.settingsFile != '\0' ? a.settingsFile : entry.settingsFile.c_str();
  // Any nonzero result counts as success. A failure leaves initialized false, so a later call
  // tries the module again.
  entry.initialized = entry.functions.initializeLib(a.primaryLanguage, a.subLanguage, a.resourceSubLanguage, parent,
                                                    a.initMode, a.opaque1, a.opaque2, settingsFile, a.opaque3,
                                                    a.opaque4, a.opaque5, a.opaque6, err.text, err.length) != 0;
  if (!entry.initialized) return nullptr;
  // Reached only after this call initialized the provider, not for an entry that was already
  // initialized.
  UninitializeBeforeExit();
  return entry.handle();
}

// Returns 1 only when the entry was initialized and the module has CPAPI_UninitializeLib. The
// module's own result is not looked at. The flag is cleared after the module returns, while the
// held mutex still keeps other threads from initializing in between.
std::int32_t UninitializeProviderLocked(ProviderEntry& entry, void* opaque1, std::uint32_t opaque2, void* opaque3,
                                        void* opaque4) {
  if (!entry.initialized || entry.functions.uninitializeLib == nullptr) return 0;
  entry.functions.uninitializeLib(opaque1, opaque2, opaque3, opaque4);
  entry.initialized = false;
  return 1;
}

// Gives the id as a signed value for the %ld messages, so 4294967295 is shown as -1.
long IdText(std::uint32_t providerId) { return static_cast<std::int32_t>(providerId); }

}  // namespace
}  // namespace cipherhub

using namespace cipherhub;

CpdProviderHandle CPDAPI_InitCryptoProviderById(std::uint32_t providerId, std::uint16_t primaryLanguage,
                                                std::uint16_t subLanguage, std::uint16_t resourceSubLanguage,
                                                void* parentWindow, std::int32_t initMode, void* opaque1,
                                                void* opaque2, const char* settingsFile, void* opaque3,
                                                std::int32_t opaque4, void* opaque5, void* opaque6, char* err,
                                                std::int32_t errLen) {
  std::lock_guard lock(TheRegistry().Mutex());
  // The lookup and the initialization run under the same lock, so no other thread can remove or
  // initialize the entry in between.
  const EntryPtr entry = TheRegistry().FindByIdLocked(static_cast<std::int32_t>(providerId));
  if (!entry) {
    winsupport::FormatError(err, errLen,
                            "Can't initialize crypto provider with identifier \"%ld\" because it not installed",
                            IdText(providerId));
    return nullptr;
  }
  return InitializeProviderLocked(*entry,
                                  {primaryLanguage, subLanguage, resourceSubLanguage, parentWindow, initMode, opaque1,
                                   opaque2, settingsFile, opaque3, opaque4, opaque5, opaque6},
                                  {err, errLen});
}

CpdProviderHandle CPDAPI_InitCryptoProviderByName(const char* providerName, std::uint16_t primaryLanguage,
                                                  std::uint16_t subLanguage, std::uint16_t resourceSubLanguage,
                                                  void* parentWindow, std::int32_t initMode, void* opaque1,
                                                  void* opaque2, const char* settingsFile, void* opaque3,
                                                  std::int32_t opaque4, void* opaque5, void* opaque6, char* err,
                                                  std::int32_t errLen) {
  std::lock_guard lock(TheRegistry().Mutex());
  // FindByName takes the mutex a second time, which the recursive mutex allows; a null name finds
  // nothing and gets the not-installed message.
  const EntryPtr entry = TheRegistry().FindByName(providerName);
  if (!entry) {
    winsupport::FormatError(err, errLen, "Can't initialize crypto provider \"%s\" because it not installed",
                            NameText(providerName));
    return nullptr;
  }
  return InitializeProviderLocked(*entry,
                                  {primaryLanguage, subLanguage, resourceSubLanguage, parentWindow, initMode, opaque1,
                                   opaque2, settingsFile, opaque3, opaque4, opaque5, opaque6},
                                  {err, errLen});
}

std::int32_t CPDAPI_DeInitCryptoProviderById(std::uint32_t providerId, void* opaque1, std::uint32_t opaque2,
                                             void* opaque3, void* opaque4, char* err, std::int32_t errLen) {
  std::lock_guard lock(TheRegistry().Mutex());
  const EntryPtr entry = TheRegistry().FindByIdLocked(static_cast<std::int32_t>(providerId));
  if (!entry) {
    winsupport::FormatError(err, errLen,
                            "Can't uninitialize crypto provider with identifier \"%ld\" because it not installed",
                            IdText(providerId));
    return 0;
  }
  // Provider id 2 reports success without its module being called, so it stays initialized.
  if (entry->providerId == kPermanentProviderId) return 1;
  return UninitializeProviderLocked(*entry, opaque1, opaque2, opaque3, opaque4);
}

std::int32_t CPDAPI_DeInitCryptoProviderByName(const char* providerName, void* opaque1, std::uint32_t opaque2,
                                               void* opaque3, void* opaque4, char* err, std::int32_t errLen) {
  std::lock_guard lock(TheRegistry().Mutex());
  const EntryPtr entry = TheRegistry().FindByName(providerName);
  if (!entry) {
    winsupport::FormatError(err, errLen, "Can't initialize crypto provider \"%s\" because it not installed",
                            NameText(providerName));
    return 0;
  }
  // The name was found without regard to case, but it is compared here with kPermanentProviderName
  // exactly.
  if (entry->providerName == kPermanentProviderName) return 1;
  return UninitializeProviderLocked(*entry, opaque1, opaque2, opaque3, opaque4);
}
