// Initializing and uninitializing the dispatcher library.
#include <mutex>

#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/registry/hub_state.h"
#include "cipherhub/registry/registry_loading.h"
#include "winsupport/error_buffer.h"
#include "winsupport/language.h"
#include "winsupport/own_module.h"
#include "winsupport/path_helpers.h"
#include "winsupport/text_helpers.h"

namespace cipherhub {
namespace {

// The initialization mode in which the client must name a settings file.
constexpr std::int32_t kInitModeWithSettingsFile = 2;

// Falls back to kDefaultLanguage when CheckLanguage rejects the three ids. The result is then read
// into languageInfo, the record providers receive as parameter 4.
void AdoptLanguageLocked(std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                         std::uint16_t resourceSubLanguage) {
  const bool supported = winsupport::CheckLanguage(primaryLanguage, subLanguage, resourceSubLanguage);
  winsupport::SetCurrentLanguage(supported ? winsupport::Language{primaryLanguage, subLanguage, resourceSubLanguage}
                                           : winsupport::kDefaultLanguage);
  winsupport::GetLanguage(&TheState().languageInfo);
}

}  // namespace
}  // namespace cipherhub

using namespace cipherhub;

std::int32_t CPDAPI_InitializeLib(std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                  std::uint16_t resourceSubLanguage, void* parentWindow, std::int32_t initMode, void*,
                                  void*, const char* settingsFile, void*, std::int32_t, void*, void*, char* err,
                                  std::int32_t errLen) {
  // The registry mutex is held across the whole initialization, so a concurrent second call waits
  // and then sees initialized set.
  std::lock_guard lock(TheRegistry().Mutex());
  HubState& state = TheState();
  // A repeated call returns 1 without reading its arguments, so the first call's settings file,
  // language and window stay in force.
  if (state.initialized) return 1;

  const std::string path = settingsFile != nullptr ? settingsFile : "";
  // Only mode 2 requires a settings file. Other modes accept a null or blank one, stored as given.
  if (initMode == kInitModeWithSettingsFile && winsupport::IsBlank(path)) {
    winsupport::FormatError(err, errLen, "Wrong INI-file name was set: \"%s\", initialization failed.", path.c_str());
    return 0;
  }
  // The settings file, language and directories are set before loading, because registry loading
  // resolves relative paths against baseDirectory.
  state.settingsFile = path;
  AdoptLanguageLocked(primaryLanguage, subLanguage, resourceSubLanguage);
  state.moduleDirectory = winsupport::DirectoryOf(winsupport::OwnModuleFileName());
  state.baseDirectory = winsupport::CurrentDirectory();

  // Loading problems go into err but do not fail initialization; the call still returns 1.
  LoadRegistryLocked({err, errLen});
  RegisterLegacyProviderLocked();

  state.defaultParentWindow = parentWindow;
  state.initialized = true;
  return 1;
}

// Returns 0 in every case, and also runs from library detach with null arguments.
std::int32_t CPDAPI_UninitializeLib(void* opaque1, std::uint32_t opaque2, void* opaque3, void* opaque4) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.Mutex());
  for (const EntryPtr& entry : registry.EntriesLocked()) {
    // Only providers that were initialized and export uninitializeLib are called and removed. The
    // others stay registered until detach.
    if (!entry->initialized || entry->functions.uninitializeLib == nullptr) continue;
    entry->functions.uninitializeLib(opaque1, opaque2, opaque3, opaque4);
    entry->initialized = false;
    registry.RemoveLocked(entry);
  }
  TheState().initialized = false;
  return 0;
}
