/*
 * Copies results into malloc'd memory that callers release with FreeBuffer, and turns caller
 * pointer and length pairs into views without copying. Every failure goes through Fail with a
 * status.
 */
#include "handed_out.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "status.h"

namespace mespro {
namespace {

// At least 1 byte is requested, because malloc of 0 may return null, which would be misread as
// kNoMemory.
void* Allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) Fail(status::kNoMemory);
  return block;
}

}  // namespace

char* HandOutText(std::string_view text) {
  char* copy = static_cast<char*>(Allocate(text.size() + 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// Both out pointers are checked before allocating, so a null pointer leaks nothing. A size above
// INT_MAX cannot be reported through the int length.
void HandOutBlock(std::string_view bytes, void** out, int* length) {
  if (out == nullptr || length == nullptr) Fail(status::kNullArgument);
  if (bytes.size() > INT_MAX) Fail(status::kOutputNotWritten);
  void* block = Allocate(bytes.size());
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  *out = block;
  *length = static_cast<int>(bytes.size());
}

// A zero length gives an empty view even for a null pointer. The view borrows caller memory and is
// valid only during the call.
std::string_view CallerBytes(const void* data, int length) {
  if (length < 0 || (data == nullptr && length > 0)) Fail(status::kInputUnreadable);
  if (length == 0) return {};
  return {static_cast<const char*>(data), static_cast<std::size_t>(length)};
}

}  // namespace mespro
