// What the caller configured for this start: formats, algorithms, whether signatures
// carry the signer's certificate. PKCS7Final of the last start puts the defaults back.
#pragma once

#include <openssl/evp.h>

#include <optional>

#include "algorithms.h"

namespace mespro {

struct Settings {
  int input_format = 1;
  int output_format = 1;
  const EVP_CIPHER* cipher = nullptr;       // null until set: RUS-GAMMAR then
  const EVP_MD* digest = nullptr;           // null: each key's own
  std::optional<KeyAlgorithm> new_key_algorithm;  // empty until set: kDefaultKeyAlgorithm then
  bool insert_certificate = true;
};

Settings& CurrentSettings();
void ResetSettings();

// The configured cipher, or RUS-GAMMAR. Throws kUnknownCipher without the GOST engine.
const EVP_CIPHER* MessageCipher();
KeyAlgorithm NewKeyAlgorithm();

// The number of PKCS7Init calls not yet ended by PKCS7Final.
int& StartCount();
// Throws kNotStarted outside PKCS7Init ... PKCS7Final.
void RequireStarted();

}  // namespace mespro
