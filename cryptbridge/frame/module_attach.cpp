// What the module does when it is loaded into a process and unloaded again.
#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/frame/kept_objects.h"
#include "cryptbridge/frame/password_prompts.h"
#include "cryptbridge/frame/provider_state.h"
#include "winsupport/own_module.h"
#include "winsupport/path_helpers.h"

namespace {

__attribute__((constructor)) void AttachModule() {
  winsupport::AttachOwnModule();
  cryptbridge::Provider().baseDirectory = winsupport::CurrentDirectory();
}

// A host that unloads the module without uninitializing it still gets the
// libraries' starts ended; nothing of the module is left behind in them or
// on the heap.
__attribute__((destructor)) void DetachModule() {
  CPAPI_UninitializeLib(nullptr, 0, nullptr, nullptr);
  cryptbridge::UnregisterPromptsAndErrorBoxes();
  cryptbridge::ReleaseKeptObjects();
}

}  // namespace
