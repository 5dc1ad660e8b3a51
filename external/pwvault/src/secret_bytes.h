// The vault's keys and values live in the key carrier's self-wiping memory.
#pragma once

#include "pse/secret_bytes.h"

namespace pwvault {
using pse::SecretBytes;
}  // namespace pwvault
