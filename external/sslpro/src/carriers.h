// Key carriers opened with their passwords, private keys opened from them, and the
// carrier's seed for the random generator.
#pragma once

#include "objects.h"

namespace sslpro {

// Opens the carrier with the set password or the prompt's answer; the password is
// forgotten either way. Throws Failure (wrong password, damaged carrier, token path).
void ReadCarrier(Carrier& carrier);

// Opens the key object at the key's path with its carrier (asking the key's prompt
// for a password of the object's own).
void ReadPrivateKey(PrivateKey& key);

// Stirs the carrier's rand.opq into the generator and replaces it.
void SeedFromCarrier(const Carrier& carrier);

}  // namespace sslpro
