// CMS EnvelopedData: encryption for the recipients' certificates, decryption with a
// kept private key.
#pragma once

#include <string>
#include <string_view>

#include "contexts.h"

namespace mespro {

// In the output format, with the configured cipher. Throws kNoRecipient.
std::string EncryptData(const CipherContext& context, std::string_view data);

// The message in the input format, decrypted with the kept key that opens one of its
// recipient infos. Throws kDecodingFailed, kNotEncrypted, and kDecryptionFailed for
// every failure to open it. After a failed RSA key transport the content is deciphered
// with a random key, which now and then yields noise instead of kDecryptionFailed.
std::string DecryptMessage(std::string_view message);

}  // namespace mespro
