#include "cryptbridge/frame/provider_state.h"

namespace cryptbridge {

ProviderState& Provider() {
  static ProviderState& state = *new ProviderState;
  return state;
}

}  // namespace cryptbridge
