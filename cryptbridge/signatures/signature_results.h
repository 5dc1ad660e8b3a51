// What Message-PRO reports about each signature of a checked message, and
// how a signature is matched with the signer the caller expects.
#pragma once

#include <string>

#include "cipherhub/interface/crypto_records.h"

namespace cryptbridge {

// The texts Message-PRO gives for one signature, compared byte for byte.
struct SignatureNames {
  std::string issuer;
  std::string serial;   // as the message names it
  std::string subject;  // empty when the signer's certificate was not found
};

// The names of signature index of the last check of checkContext.
SignatureNames ReadSignatureNames(void* checkContext, void* messageContext, int index);

// The names of a caller's record, each read no further than its field.
SignatureNames NamesOf(const SignerInfo& signer);

// Same issuer, and the same serial (use-serial-number setting on) or subject (off).
bool IsExpectedSigner(const SignatureNames& signature, const SignatureNames& expected);

// The names written into the caller's record, each cut to fit its field.
void WriteNames(SignerInfo& signer, const SignatureNames& names);

// The text of a signature status that did not verify, cut to its limit.
std::string Diagnostics(int status);

}  // namespace cryptbridge
