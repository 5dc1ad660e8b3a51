/*
 * Keeps one shared Settings value and the start counter. MessageCipher and NewKeyAlgorithm fall
 * back to the named defaults while a field is unset, and ResetSettings restores every default.
 */
#include "settings.h"

#include "status.h"

namespace mespro {
namespace {

Settings current;
int starts = 0;

}  // namespace

Settings& CurrentSettings() { return current; }

void ResetSettings() { current = Settings{}; }

const EVP_CIPHER* MessageCipher() { return current.cipher != nullptr ? current.cipher : CipherNamed(kDefaultCipher); }

KeyAlgorithm NewKeyAlgorithm() {
  return current.new_key_algorithm ? *current.new_key_algorithm : KeyAlgorithmNamed(kDefaultKeyAlgorithm);
}

int& StartCount() { return starts; }

void RequireStarted() {
  if (starts == 0) Fail(status::kNotStarted);
}

}  // namespace mespro
