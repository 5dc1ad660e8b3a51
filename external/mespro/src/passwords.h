// Passwords come from the caller's arguments or from its prompts. They live in
// SecretBytes, which zero their memory when released.
#pragma once

#include <string>

#include "mespro.h"
#include "pse/secret_bytes.h"

namespace mespro {

void SetCarrierPrompt(MP_PASSWORD_CALLBACK prompt);
void SetKeyPrompt(MP_KEY_PASSWORD_CALLBACK prompt);
void SetPrivateKeyErrorHandler(MP_ERROR_CALLBACK handler);
void SetCertificateErrorHandler(MP_ERROR_CALLBACK handler);

// What the prompt running now is for, as the caller wrote it; "" between prompts.
const char* NameForPassword();

// `given` when not null, else the carrier prompt's answer. Throws kWrongCarrierPassword
// without a prompt, kPromptCancelled when the user cancels.
pse::SecretBytes CarrierPassword(const char* given, const std::string& carrier);

// `given` when not null, else the key prompt's answer for the key file.
pse::SecretBytes KeyPassword(const char* given, const std::string& key_file, bool ask_again);

// A new password for a carrier: `given`, or the key prompt with ask_again 1.
pse::SecretBytes NewCarrierPassword(const char* given, const std::string& carrier);

// Tells the caller's handler that a private key object could not be read; true when
// it asks for another try.
bool PrivateKeyRetryWanted(int status, const std::string& key_file);

// Tells the caller's handler that a certificate or CRL file could not be read.
void ReportUnreadableFile(int status, const std::string& file);

}  // namespace mespro
