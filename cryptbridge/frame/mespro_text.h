// Texts that Message-PRO hands out, taken over and released at once.
#pragma once

#include <string>

namespace cryptbridge {

// The text (empty for null), the library's buffer released with FreeBuffer.
std::string TakeText(char* text);

}  // namespace cryptbridge
