// Texts handed to callers live on the provider's heap (CPAPI_AllocMemory), so
// that callers release them with CPAPI_FreeMemory.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace cryptbridge {

// Puts text into *slot, growing the block already there; false when no memory.
bool PutCallerText(char** slot, std::string_view text);

// Puts the parts, one after the other, into the caller's block *slot of
// *size bytes, growing it only when it is smaller; *size becomes their
// length. False, with block and size as they were, when no memory.
bool PutCallerBytes(void** slot, std::int32_t* size, std::initializer_list<std::string_view> parts);

// Releases *slot when set and empties it.
void FreeCallerBlock(void** slot);

}  // namespace cryptbridge
