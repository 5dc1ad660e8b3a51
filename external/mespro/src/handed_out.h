// Texts and blocks handed to the caller: malloc'ed, so that FreeBuffer is free().
#pragma once

#include <string>
#include <string_view>

namespace mespro {

// A NUL-terminated copy. Throws kNoMemory.
char* HandOutText(std::string_view text);

// Copies bytes into a new block stored through out, and its size through length.
// Throws kNullArgument for null out pointers, kNoMemory.
void HandOutBlock(std::string_view bytes, void** out, int* length);

// The caller's block as bytes; a negative length or a null pointer with a positive
// length is kInputUnreadable.
std::string_view CallerBytes(const void* data, int length);

}  // namespace mespro
