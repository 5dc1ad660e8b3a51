// Key carriers opened during a start and the private keys loaded from them for
// signing and decryption. All of it is forgotten at the last PKCS7Final.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pse/key_carrier.h"
#include "pse/openssl_ptr.h"

namespace mespro {

// The carrier the path names, opened with the password (or the prompt's answer) the
// first time it is asked for. Throws kTokensNotSupported, kNullArgument and the carrier
// statuses.
pse::KeyCarrier& OpenedCarrier(const char* path, const char* password);

// A key object of the carrier. A password of the object's own is `password` or the key
// prompt's; a wrong one is offered to the private key error handler for a retry.
// Throws kKeyObjectUnreadable.
pse::KeyPtr LoadKeyObject(const pse::KeyCarrier& carrier, const std::string& key_file, const char* password);

// The same for a key object's bytes; `name` is what prompts and handlers are told.
pse::KeyPtr LoadKeyObjectBytes(const pse::KeyCarrier& carrier, std::string_view object, const std::string& name,
                               const char* password);

// The key files of the carrier's index, or the regular files of `directory`.
std::vector<std::string> KeyFilesOf(const pse::KeyCarrier& carrier, const std::optional<std::filesystem::path>& directory);

// Keeps a private key for signing and decryption (a key already kept is not added twice).
void KeepLoadedKey(pse::KeyPtr key);

// The kept key that belongs to the certificate, or null.
EVP_PKEY* KeptKeyFor(X509* certificate);

const std::vector<pse::KeyPtr>& KeptKeys();

// Forgets an opened carrier whose objects were replaced or removed.
void ForgetCarrier(const char* path);

void ForgetKeysAndCarriers();

}  // namespace mespro
