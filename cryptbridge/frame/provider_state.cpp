/*
 * Gives the one ProviderState, made on first call and kept until unload.
 */
#include "cryptbridge/frame/provider_state.h"

#include "cryptbridge/frame/kept_objects.h"

namespace cryptbridge {

ProviderState& Provider() {
  static ProviderState& state = KeptUntilUnload<ProviderState>();
  return state;
}

}  // namespace cryptbridge
