// What happens when a process loads and unloads the library.
#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/registry/hub_state.h"
#include "winsupport/own_module.h"

namespace cipherhub {
namespace {

__attribute__((constructor)) void AttachLibrary() {
  winsupport::AttachOwnModule();
  CreateHub();
}

// Providers that were never initialized stay registered after
// CPDAPI_UninitializeLib; once the library goes no client can reach them, so
// they are unloaded with it (without CPAPI_UninitializeLib, which they never had).
__attribute__((destructor)) void DetachLibrary() {
  CPDAPI_UninitializeLib(nullptr, 0, nullptr, nullptr);
  DestroyHub();
}

}  // namespace
}  // namespace cipherhub
