// Making CMS SignedData.
#pragma once

#include <string>
#include <string_view>

#include "contexts.h"

namespace mespro {

// Adds the certificate's signer to the context with the kept private key that fits
// (kNoFittingKey when none does).
void AddSignerTo(SignContext& context, pse::CertificatePtr certificate);

struct SignOptions {
  bool detached = false;
  bool insert_certificate = true;
  int format = 1;
};

// The options the settings give: the output format and the certificate setting.
SignOptions ConfiguredSignOptions(bool detached);

// SignedData over data by every signer of the context. Throws kNoSigner for a
// context without signers.
std::string SignData(const SignContext& context, std::string_view data, const SignOptions& options);

}  // namespace mespro
