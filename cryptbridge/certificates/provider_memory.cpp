#include "cryptbridge/certificates/provider_memory.h"

#include <cstdlib>
#include <cstring>

namespace cryptbridge {

bool PutCallerText(char** slot, std::string_view text) {
  auto* block = static_cast<char*>(std::realloc(*slot, text.size() + 1));
  if (block == nullptr) return false;
  std::memcpy(block, text.data(), text.size());
  block[text.size()] = '\0';
  *slot = block;
  return true;
}

void FreeCallerBlock(void** slot) {
  std::free(*slot);
  *slot = nullptr;
}

}  // namespace cryptbridge
