// The provider interface of the module: identity, initialization and
// shutdown, provider parameters, key handlers and memory.
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/certificates/certificate_store.h"
#include "cryptbridge/frame/code_address.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/settings_load.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/language.h"
#include "winsupport/parent_window.h"
#include "winsupport/text_helpers.h"

using cryptbridge::Provider;
using winsupport::ErrorBuffer;

namespace {

// The provider parameters.
enum : std::uint32_t {
  // This is the only parameter that CPAPI_GetProviderParam can also read back.
  kParamParentWindow = 1,
  kParamBaseDirectory = 2,
  kParamDialogFont = 3,
  kParamSignerCertificate = 5,
};

// The key handler types.
enum : std::uint32_t { kKeyHandlerList = 1, kKeyValidator = 2 };

// Initialization modes; 3 to 5 are the dispatcher's and change nothing here.
enum : std::int32_t { kInitLoadSettings = 2, kInitFirstPlain = 3, kInitLastPlain = 5 };

// A caller passes this when any resource sub-language will do; AdoptLanguage compares it as
// sub-language 1.
constexpr std::uint16_t kAnyResourceSubLanguage = 0xFFFF;

// Switches language only when the resource sub-language equals the current one and CheckLanguage
// accepts the triple. For example, 0xFFFF while the current one is 1 is compared as 1 and can
// switch; 2 while the current one is 1 leaves the language as it was.
void AdoptLanguage(std::uint16_t primary, std::uint16_t sub, std::uint16_t resourceSub) {
  if (resourceSub == kAnyResourceSubLanguage) resourceSub = 1;
  if (resourceSub == winsupport::CurrentLanguage().resourceSubLanguage &&
      winsupport::CheckLanguage(primary, sub, resourceSub)) {
    winsupport::SetCurrentLanguage({primary, sub, resourceSub});
  }
}

// Runs at most once per initialization cycle, because settingsLoaded stays true until ShutDown
// clears it. A file without the common section is skipped silently. The blank-name check comes
// after the section check, so it reports only when the lookup for that name still found the
// section.
void LoadSettingsOnce(const char* settingsFile, const ErrorBuffer& err) {
  cryptbridge::ProviderState& provider = Provider();
  if (provider.settingsLoaded) return;
  const cryptbridge::SettingsFile file(settingsFile != nullptr ? settingsFile : "");
  if (!file.HasSection(cryptbridge::kCommonSection)) return;
  if (settingsFile == nullptr || winsupport::IsBlank(settingsFile)) {
    cryptbridge::WriteMessage(err, cryptbridge::kMsgWrongInitParameters);
    return;
  }
  // When a certificate store already exists, the approach read from the file is not applied.
  cryptbridge::MigrateAndLoadSettings(file, provider.settings, provider.baseDirectory,
                                      cryptbridge::CertificateStoreMade());
  // The early returns leave this false, so a later mode-2 initialization tries the load again.
  provider.settingsLoaded = true;
}

// Ends what the provider started; each library failure ends its own part only.
void ShutDown() {
  cryptbridge::ProviderState& provider = Provider();
  const ErrorBuffer none;
  if (provider.sslProStarted) {
    cryptbridge::GuardVendorCall(none, 0, [] { return cryptbridge::SslPro().SPRO_Close(nullptr); });
  }
  // Registered key handlers are dropped, so callers must register them again after the next
  // initialization.
  provider.keyHandlers.clear();
  cryptbridge::GuardVendorCall(none, 0, [&] {
    // Calls PKCS7Final once for each start that was counted.
    for (; provider.messageProStarts > 0; --provider.messageProStarts) cryptbridge::MessagePro().PKCS7Final();
    return 0;
  });
  // These flags are reset even when a vendor call above failed, so the next initialization finds
  // nothing marked as started or loaded.
  provider.settingsLoaded = false;
  provider.sslProStarted = false;
  provider.messageProStarts = 0;
  provider.loadedOnce = 0;
}

}  // namespace

extern "C" {

// Always returns 1, and problems show only as text in err. Mode 2 loads the settings, and modes 3
// to 5 add nothing. Any other mode writes the wrong-parameters message, yet the libraries are
// still bound.
std::int32_t CPAPI_InitializeLib(std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                 std::uint16_t resourceSubLanguage, void* parentWindow, std::int32_t initMode, void*,
                                 void*, const char* settingsFile, void*, std::int32_t, void*, void*, char* err,
                                 std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  AdoptLanguage(primaryLanguage, subLanguage, resourceSubLanguage);
  cryptbridge::ProviderState& provider = Provider();
  std::lock_guard lock(cryptbridge::ProviderMutex());
  winsupport::SetParentWindow(parentWindow);
  // Clearing this record means the directories count as not yet handed to Message-PRO.
  provider.loadedOnce = 0;
  // Runs on every call in every mode with built-in defaults for absent keys. A null file name
  // becomes an empty path.
  cryptbridge::ReadAlgorithmSettings(cryptbridge::SettingsFile(settingsFile != nullptr ? settingsFile : ""),
                                     provider.settings, false);
  if (initMode == kInitLoadSettings) {
    LoadSettingsOnce(settingsFile, error);
  } else if (initMode < kInitFirstPlain || initMode > kInitLastPlain) {
    cryptbridge::WriteMessage(error, cryptbridge::kMsgWrongInitParameters);
  }
  // Binding always comes last, after the settings are read, on every call.
  cryptbridge::BindVendorLibraries();
  return 1;
}

// The flag makes a concurrent or re-entrant second call return at once, without waiting for the
// first caller's ShutDown to finish.
void CPAPI_UninitializeLib(void*, std::uint32_t, void*, void*) {
  static std::atomic_flag running;
  if (running.test_and_set()) return;
  {
    std::lock_guard lock(cryptbridge::ProviderMutex());
    ShutDown();
  }
  // The flag is cleared only after the lock is released, so a later uninitialization can run
  // again.
  running.clear();
}

// These identity getters ignore every argument and return the constants from provider_state.h.
std::int32_t CPAPI_GetProviderId(void*, std::uint32_t, void*, void*, char*, std::int32_t) {
  return cryptbridge::kProviderId;
}

std::int32_t CPAPI_GetProviderUsageMode(void*, std::uint32_t, void*, void*, char*, std::int32_t) {
  return cryptbridge::kProviderUsageMode;
}

const char* CPAPI_GetProviderName(void*, std::uint32_t, void*, void*, char*, std::int32_t) {
  return cryptbridge::kProviderName;
}

std::int32_t CPAPI_GetProviderVersion(void*, std::uint32_t, void*, void*, char*, std::int32_t) {
  return cryptbridge::kProviderVersion;
}

// Runs without the provider mutex, unlike initialization and key handler registration.
std::int32_t CPAPI_SetProviderParam(std::uint32_t paramId, void* value, void*, void*, char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  cryptbridge::ProviderState& provider = Provider();
  switch (paramId) {
    case kParamParentWindow:
      winsupport::SetParentWindow(value);
      return 1;
    case kParamBaseDirectory:
      provider.baseDirectory = winsupport::IncomingText(static_cast<const char*>(value), cryptbridge::kPathLimit + 1);
      return 1;
    case kParamDialogFont:
      provider.dialogFont = value;
      return 1;
    case kCpdParamLanguage:
      // Returns 0 when SetLanguage refuses the given language info.
      return winsupport::SetLanguage(static_cast<const LanguageInfo*>(value)) ? 1 : 0;
    case kParamSignerCertificate: {
      // A null signer is refused before the certificate store is touched.
      if (value == nullptr) {
        cryptbridge::WriteMessage(error, cryptbridge::kMsgWrongSenderInformation);
        return 0;
      }
      auto store = cryptbridge::TheCertificateStore();
      // Gives 1 only when the store hands the signer to Message-PRO; otherwise the store's last
      // error text is copied into err.
      return cryptbridge::GuardVendorCall(error, 0, [&] {
        if (store->GiveSignerToMessagePro(static_cast<const SignerInfo*>(value))) return 1;
        error.Write(store->LastError());
        return 0;
      });
    }
    default:
      cryptbridge::WriteMessage(error, cryptbridge::kMsgParameterNotReadable, paramId);
      return 0;
  }
}

// Only the parent window can be read, and only when both value and size are given. value gets the
// handle and size gets the pointer width. Anything else, including a null out-pointer, is reported
// as not supported.
std::int32_t CPAPI_GetProviderParam(std::uint32_t paramId, void* value, std::int32_t* size, char* err,
                                    std::int32_t errLen) {
  if (paramId == kParamParentWindow && value != nullptr && size != nullptr) {
    *static_cast<void**>(value) = winsupport::ParentWindow();
    *size = sizeof(void*);
    return 1;
  }
  cryptbridge::WriteMessage({err, errLen}, cryptbridge::kMsgParameterNotSupported, static_cast<long>(paramId));
  return 0;
}

// The address is checked before the lock is taken. List handlers pile up in registration order and
// duplicates are kept. A new validator replaces the previous one.
std::int32_t CPAPI_SetKeyHandler(std::uint32_t handlerType, CpdHandlerFunction handler, void*, std::uint32_t, void*,
                                 void*, char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  if (!cryptbridge::IsCodeAddress(reinterpret_cast<const void*>(handler))) {
    cryptbridge::WriteMessage(error, cryptbridge::kMsgWrongKeyHandlerAddress);
    return 0;
  }
  std::lock_guard lock(cryptbridge::ProviderMutex());
  switch (handlerType) {
    case kKeyHandlerList:
      Provider().keyHandlers.push_back(handler);
      return 1;
    case kKeyValidator:
      Provider().keyValidator = handler;
      return 1;
    default:
      cryptbridge::WriteMessage(error, cryptbridge::kMsgKeyHandlerTypeNotSupported, static_cast<long>(handlerType));
      return 0;
  }
}

// Blocks from this and from CPAPI_ReallocMemory belong to this module's malloc heap, so they must
// go back through CPAPI_FreeMemory.
void* CPAPI_AllocMemory(std::uint32_t size, void*, std::uint32_t, void*, void*, char*, std::int32_t) {
  return std::malloc(size);
}

void* CPAPI_ReallocMemory(void* block, std::uint32_t size, void*, std::uint32_t, void*, void*, char*, std::int32_t) {
  return std::realloc(block, size);
}

void CPAPI_FreeMemory(void* block, void*, std::uint32_t, void*, void*, char*, std::int32_t) { std::free(block); }

}  // extern "C"
