/*
 * Splits the input of a signature operation into data and signature views. It uses either the
 * default NUL-terminated layout or the mode given in a SignedDataLayout. Describe classifies each
 * block, the Take helpers fill one part each, and SplitSignedInput dispatches on the mode. The
 * views point into the caller's memory, so they stay valid only while those blocks do.
 */
#include "cryptbridge/signatures/signed_parts.h"

#include <climits>

namespace cryptbridge {
namespace {

// One block as the caller described it.
enum class Block { kAbsent, kPresent, kEmpty, kLying };

// Message-PRO takes lengths as int: a longer block cannot be handed on.
Block Describe(const void* pointer, std::uint32_t length) {
  // A null pointer with length 8 is kLying. A pointer with length 0x80000000 is also kLying, since
  // it exceeds INT_MAX.
  if (pointer == nullptr) return length == 0 ? Block::kAbsent : Block::kLying;
  if (length == 0) return Block::kEmpty;
  return length <= INT_MAX ? Block::kPresent : Block::kLying;
}

std::string_view View(const void* pointer, std::uint32_t length) {
  return pointer != nullptr ? std::string_view(static_cast<const char*>(pointer), length) : std::string_view();
}

Split SplitDefault(const void* input, std::uint32_t length, SignedParts& parts) {
  // Example: "abc\0SIG" with length 7 finds the NUL at 3. Data is "abc\0" (4 bytes) and the
  // signature is "SIG" (3 bytes). Input ending at its NUL gives kNoSignature.
  if (Describe(input, length) != Block::kPresent) return Split::kRefused;
  const std::string_view whole = View(input, length);
  const std::size_t text = whole.find('\0');
  if (text == std::string_view::npos) return Split::kRefused;
  parts.data = whole.substr(0, text + 1);
  parts.signature = whole.substr(text + 1);
  return parts.signature.empty() ? Split::kNoSignature : Split::kDone;
}

// The data part must be there in every layout that carries it apart.
bool TakeData(const void* pointer, std::uint32_t length, SignedParts& parts) {
  if (Describe(pointer, length) != Block::kPresent) return false;
  parts.data = View(pointer, length);
  return true;
}

// The input block as signature: null or empty means there is none.
Split TakeInputSignature(const void* input, std::uint32_t length, SignedParts& parts) {
  switch (Describe(input, length)) {
    case Block::kPresent:
      parts.signature = View(input, length);
      return Split::kDone;
    case Block::kLying:
      return Split::kRefused;
    // Both kAbsent and kEmpty land here, meaning the input holds no signature.
    default:
      return Split::kNoSignature;
  }
}

// The layout's signature: a pointer must come with a length.
Split TakeLayoutSignature(const SignedDataLayout& layout, SignedParts& parts) {
  switch (Describe(layout.signature, layout.signatureLength)) {
    case Block::kPresent:
      parts.signature = View(layout.signature, layout.signatureLength);
      return Split::kDone;
    case Block::kAbsent:
      return Split::kNoSignature;
    // In the layout, a pointer with zero length (kEmpty) is refused. In the input block, an empty
    // block only means there is no signature.
    default:
      return Split::kRefused;
  }
}

}  // namespace

Split SplitSignedInput(const void* input, std::uint32_t length, const SignedDataLayout* layout, SignedParts& parts) {
  // Resetting first means no view from an earlier split survives into this result.
  parts = {};
  if (layout == nullptr) return SplitDefault(input, length, parts);
  // A contradictory input block is refused even in modes that take nothing from it.
  if (layout->tag != kSignedDataLayoutTag || Describe(input, length) == Block::kLying) return Split::kRefused;
  switch (layout->mode) {
    case kLayoutDataApart:
      if (!TakeData(layout->data, layout->dataLength, parts)) return Split::kRefused;
      return TakeInputSignature(input, length, parts);
    case kLayoutSignatureApart:
      if (!TakeData(input, length, parts)) return Split::kRefused;
      return TakeLayoutSignature(*layout, parts);
    case kLayoutBothApart:
      // With both parts in the layout, any input block at all is refused.
      if (input != nullptr || length != 0 || !TakeData(layout->data, layout->dataLength, parts)) return Split::kRefused;
      return TakeLayoutSignature(*layout, parts);
    case kLayoutEnveloping:
      // Enveloping leaves data empty, because the data is inside the signature.
      parts.enveloping = true;
      return TakeInputSignature(input, length, parts);
    default:
      return Split::kRefused;
  }
}

}  // namespace cryptbridge
