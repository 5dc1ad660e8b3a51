// A client may exit with providers initialized and the dispatcher loaded.
// Exit first runs the exit handlers and the static destructors of all modules,
// latest registration first (a module's register when it is loaded), and only
// then the destructor functions of the modules still loaded, the dispatcher's
// detach among them: too late for a provider, whose CPAPI_UninitializeLib
// would work on destroyed static objects. A handler registered after the
// provider was initialized runs before any of them go.
//
// The handler belongs to this library's DSO handle: when a client unloads the
// dispatcher, dlclose runs the handlers still pending, after detach has
// destroyed the hub, so that they do nothing, and retires them; exit never
// calls into an unloaded dispatcher. Each initialization adds one handler; a
// handler that finds the providers already uninitialized does nothing.
#include "cipherhub/registry/process_exit.h"

#include <cxxabi.h>

#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/registry/hub_state.h"

// This library's DSO handle, the one the compiler registers its static objects under.
extern "C" __attribute__((visibility("hidden"))) void* __dso_handle;

namespace cipherhub {
namespace {

void UninitializeAtExit(void*) {
  if (HubAttached()) CPDAPI_UninitializeLib(nullptr, 0, nullptr, nullptr);
}

}  // namespace

// Should registration fail for want of memory, detach still uninitializes, as it always did.
void UninitializeBeforeExit() { abi::__cxa_atexit(UninitializeAtExit, nullptr, &__dso_handle); }

}  // namespace cipherhub
