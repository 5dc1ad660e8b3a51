// Texts handed to callers live on the provider's heap (CPAPI_AllocMemory), so
// that callers release them with CPAPI_FreeMemory.
#pragma once

#include <string_view>

namespace cryptbridge {

// Puts text into *slot, growing the block already there; false when no memory.
bool PutCallerText(char** slot, std::string_view text);

// Releases *slot when set and empties it.
void FreeCallerBlock(void** slot);

}  // namespace cryptbridge
