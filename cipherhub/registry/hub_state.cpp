#include "cipherhub/registry/hub_state.h"

namespace cipherhub {
namespace {

struct Hub {
  Registry registry;
  HubState state;
};

// Owned by attach and detach rather than by a static object, whose destructor
// could run before detach has used it.
Hub* hub = nullptr;

}  // namespace

Registry& TheRegistry() { return hub->registry; }

HubState& TheState() { return hub->state; }

void CreateHub() { hub = new Hub; }

bool HubAttached() { return hub != nullptr; }

void DestroyHub() {
  delete hub;
  hub = nullptr;
}

}  // namespace cipherhub
