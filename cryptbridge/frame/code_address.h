// Functions that callers hand to the provider (key handlers, the context
// callback) are checked to be code before they are kept or called.
#pragma once

namespace cryptbridge {

// True when the address lies in an executable segment of a loaded module:
// code, not just any address inside one, whose data would be called as well.
bool IsCodeAddress(const void* address);

}  // namespace cryptbridge
