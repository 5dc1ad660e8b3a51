// The caller's output of a handshake or data call: a block of the provider's
// heap and its size, both passed by pointer. Bytes are appended from the
// start; the block grows only when it is too small, and the caller then owns
// the grown block instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cryptbridge {

class OutputBlock {
 public:
  // *block may be null; *length is then read as 0.
  OutputBlock(void** block, std::int32_t* length);

  // False when the caller gave nowhere to put the output.
  bool Usable() const { return block_ != nullptr && length_ != nullptr; }

  // False when the block could not grow (the caller's block stays as it was).
  bool Append(const char* bytes, int count);

  std::size_t Size() const { return used_; }

  // Tells the caller how many bytes the block holds.
  void Finish() const;

 private:
  void** block_;
  std::int32_t* length_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

}  // namespace cryptbridge
