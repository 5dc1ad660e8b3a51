/*
 * Appends output bytes into a block supplied by the caller, grows it with realloc when it is too
 * small, and reports the final byte count through the caller's length.
 */
#include "cryptbridge/channel/output_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace cryptbridge {
namespace {

constexpr std::size_t kLargestBlock = std::numeric_limits<std::int32_t>::max();

}  // namespace

OutputBlock::OutputBlock(void** block, std::int32_t* length) : block_(block), length_(length) {
  // A null block or a length that is not positive leaves capacity at 0, so the first Append
  // allocates through realloc on null.
  if (Usable() && *block_ != nullptr && *length_ > 0) capacity_ = static_cast<std::size_t>(*length_);
}

bool OutputBlock::Append(const char* bytes, int count) {
  if (count <= 0) return true;
  const std::size_t needed = used_ + static_cast<std::size_t>(count);
  if (needed > kLargestBlock) return false;
  if (needed > capacity_) {
    // Doubling keeps a long run of records from growing the block once per record.
    const std::size_t grown = std::min(std::max(needed, capacity_ * 2), kLargestBlock);
    void* larger = std::realloc(*block_, grown);
    if (larger == nullptr) return false;
    *block_ = larger;
    capacity_ = grown;
    *length_ = static_cast<std::int32_t>(grown);
  }
  std::memcpy(static_cast<char*>(*block_) + used_, bytes, static_cast<std::size_t>(count));
  used_ = needed;
  return true;
}

void OutputBlock::Finish() const {
  if (Usable()) *length_ = static_cast<std::int32_t>(used_);
}

}  // namespace cryptbridge
