// Splitting the input of a signature operation into the signed data and the
// signature, by the caller's layout. Nothing is read outside the blocks the
// caller described, and no length is believed that the blocks contradict.
#pragma once

#include <cstdint>
#include <string_view>

#include "cryptbridge/signatures/signature_records.h"

namespace cryptbridge {

struct SignedParts {
  std::string_view data;  // empty when enveloping
  std::string_view signature;
  bool enveloping = false;  // the data travels inside the signature
};

enum class Split {
  kDone,
  kRefused,      // the layout or the input block does not describe usable parts
  kNoSignature,  // the signature part is missing or empty
};

// Without a layout the input is a NUL-terminated text, the terminator
// included, followed directly by the signature.
Split SplitSignedInput(const void* input, std::uint32_t length, const SignedDataLayout* layout, SignedParts& parts);

}  // namespace cryptbridge
