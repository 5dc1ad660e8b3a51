// A signed message found in the input of a signature operation: the input
// split by its layout and the signature recognised by Message-PRO, in the
// configured input format or, failing that, in the other one.
#pragma once

#include <cstdint>

#include "cryptbridge/signatures/signed_parts.h"
#include "cryptbridge/signatures/vendor_handles.h"

namespace cryptbridge {

// Sets Message-PRO's input format back to the configured one when the
// operation ends, whatever the recognition switched it to.
class InputFormatRestorer {
 public:
  InputFormatRestorer() = default;
  ~InputFormatRestorer();
  InputFormatRestorer(const InputFormatRestorer&) = delete;
  InputFormatRestorer& operator=(const InputFormatRestorer&) = delete;
};

struct SignedMessage {
  SignedParts parts;
  MessageContextPtr context;  // GetPKCS7TypeBufferEx's, for the names the message gives
};

enum class Recognition {
  kSigned,
  kRefused,           // the input does not split, or its signature is no signed message
  kNoSignature,       // no signature bytes
  kNoMessageContext,  // recognised, but Message-PRO gave no context for it
};

// A successful recognition in the other format leaves that format in force:
// the check that follows reads the signature again. The caller holds an
// InputFormatRestorer for the whole operation.
Recognition FindSignedMessage(const void* input, std::uint32_t length, const SignedDataLayout* layout,
                              SignedMessage& message);

}  // namespace cryptbridge
