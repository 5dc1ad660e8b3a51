// Making CMS SignedData.
#pragma once

#include <string>
#include <string_view>

#include "contexts.h"

namespace mespro {

// Adds the certificate's signer to the context with the kept private key that fits
// (kNoFittingKey when none does).
void AddSignerTo(SignContext& context, pse::CertificatePtr certificate);

// SignedData over data by every signer of the context, in the output format.
// Throws kNoSigner for a context without signers.
std::string SignData(const SignContext& context, std::string_view data, bool detached);

}  // namespace mespro
