// The records of the signature operations. Their layouts are part of the
// interface: callers build them and pass them to CPAPI_CheckData and
// CPAPI_IsDataSigned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipherhub/interface/crypto_records.h"

// Where data and signature lie, when not in the default layout (a text with
// its terminating NUL followed directly by the signature).
struct SignedDataLayout {
  std::int32_t tag;  // kSignedDataLayoutTag
  std::int32_t mode;  // LayoutMode
  const void* data;
  std::uint32_t dataLength;
  const void* signature;
  std::uint32_t signatureLength;
};

inline constexpr std::int32_t kSignedDataLayoutTag = 23032009;

// Which part of a layout, and which the call's input block, holds what.
enum LayoutMode : std::int32_t {
  kLayoutDataApart = 1,       // data in the layout, signature in the input block
  kLayoutSignatureApart = 2,  // data in the input block, signature in the layout
  kLayoutBothApart = 3,       // both in the layout; the input block is empty
  kLayoutEnveloping = 4,      // the data travels inside the signature, in the input block
};

// A SignerInfo that carries a layout (tag kSignerInfoWithLayoutTag) and a
// certificate verify mode (tag kSignerInfoWithVerifyModeTag only). A record
// with the base tag ends with the names: nothing beyond them is read.
struct ExtendedSignerInfo {
  SignerInfo names;
  const SignedDataLayout* layout;  // null: the default layout
  std::int32_t verifyMode;         // VerifyModeRequest
};

inline constexpr std::int32_t kSignerInfoWithLayoutTag = 0x18102005;
inline constexpr std::int32_t kSignerInfoWithVerifyModeTag = 0x18102006;

// What the verify mode of a record asks for one check; other values leave
// the certificate verify flags as they are.
enum VerifyModeRequest : std::int32_t { kVerifyModeNoChecks = 0, kVerifyModeAllChecks = 1 };

static_assert(offsetof(ExtendedSignerInfo, names) == 0, "the extended record begins with the base one");
