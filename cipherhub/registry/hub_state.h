// The dispatcher's library-wide state. It lives from library attach to detach;
// everything in HubState is guarded by the registry mutex.
#pragma once

#include <array>
#include <string>

#include "cipherhub/interface/crypto_records.h"
#include "cipherhub/registry/registry.h"

namespace cipherhub {

// Default provider names are handed out as pointers to these buffers, which
// stay at one address for the library's lifetime.
using DefaultNameBuffer = std::array<char, 1024>;

struct HubState {
  bool initialized = false;
  std::string settingsFile;     // the dispatcher settings file, as the client gave it
  DefaultNameBuffer defaultSignProvider{};
  DefaultNameBuffer defaultCipherProvider{};
  std::string moduleDirectory;  // the directory of CipherHub.dll
  std::string baseDirectory;    // the current directory at initialization; relative settings paths start here
  void* defaultParentWindow = nullptr;
  // Given to every provider as provider parameter 4; providers may keep the pointer.
  LanguageInfo languageInfo{kLanguageInfoTag, 0x09, 1, 1};
};

Registry& TheRegistry();
HubState& TheState();

// Made when the library is attached and released when it is detached.
void CreateHub();
void DestroyHub();
// Whether the hub exists: from attach until detach.
bool HubAttached();

}  // namespace cipherhub
