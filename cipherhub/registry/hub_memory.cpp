// Blocks on the dispatcher's own heap.
#include <cstdlib>

#include "cipherhub/interface/cipherhub_api.h"

// A negative size gives null without calling malloc.
void* CPD_AllocMemory(std::int32_t size) { return size >= 0 ? std::malloc(static_cast<std::size_t>(size)) : nullptr; }

// The second argument is ignored.
void CPD_FreeMemory(void* block, void*) { std::free(block); }

// A negative size returns null without calling realloc, so block stays allocated.
void* CPD_ReallocMemory(void* block, std::int32_t size, void*, void*) {
  return size >= 0 ? std::realloc(block, static_cast<std::size_t>(size)) : nullptr;
}
