// Checking CMS SignedData: every SignerInfo gets a status of its own, with the
// certificate checks the verify flags ask for, as `openssl cms -verify` does them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "contexts.h"

namespace mespro {

struct CheckOutcome {
  int status = 0;       // 0 all verified, kUnverifiedSignatures, kNoSignatures
  std::string content;  // what was signed
};

// context.results is replaced once every SignerInfo is checked; the caller empties it
// before, so that a check that fails keeps nothing of an earlier one. detached_data,
// when given, is the signed content; otherwise the message's own is used
// (kInputUnreadable when it has none: absent content is never taken as empty). Throws
// kNotSigned for other message types and kDecodingFailed when the content cannot be
// read.
CheckOutcome CheckSignedMessage(SignContext& context, CMS_ContentInfo* message,
                                std::optional<std::string_view> detached_data);

// The issuer and serial by which a SignerInfo names its signer; false for a key identifier.
bool SignerIdentity(CMS_SignerInfo* signer, std::string& issuer, std::string& serial);

}  // namespace mespro
