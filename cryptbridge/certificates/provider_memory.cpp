/*
 * Puts results into C-heap blocks the caller owns, growing them with realloc and releasing them
 * with free, so each slot must be null or hold a malloc-family block.
 */
#include "cryptbridge/certificates/provider_memory.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace cryptbridge {

bool PutCallerText(char** slot, std::string_view text) {
  // One extra byte for the terminator; on failure the slot keeps its old block.
  auto* block = static_cast<char*>(std::realloc(*slot, text.size() + 1));
  if (block == nullptr) return false;
  std::memcpy(block, text.data(), text.size());
  block[text.size()] = '\0';
  *slot = block;
  return true;
}

bool PutCallerBytes(void** slot, std::int32_t* size, std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (std::string_view part : parts) total += part.size();
  if (total > INT32_MAX) return false;
  void* block = *slot;
  // A block is kept when its recorded size covers the total; parts "ab" and "cde" with *size 4
  // need 5 bytes and are reallocated.
  if (block == nullptr || *size < 0 || static_cast<std::size_t>(*size) < total) {
    // Never a zero size: realloc would free the block.
    block = std::realloc(block, total > 0 ? total : 1);
    if (block == nullptr) return false;
    *slot = block;
  }
  auto* out = static_cast<char*>(block);
  for (std::string_view part : parts) {
    if (!part.empty()) std::memcpy(out, part.data(), part.size());
    out += part.size();
  }
  *size = static_cast<std::int32_t>(total);
  return true;
}

void FreeCallerBlock(void** slot) {
  std::free(*slot);
  *slot = nullptr;
}

}  // namespace cryptbridge
