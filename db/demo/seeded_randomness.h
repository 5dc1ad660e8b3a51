// OpenSSL's random numbers drawn from a seed for a while. A GOST R 34.10 key is a
// random number, and so is every GOST R 34.10 signature's nonce: with the system's
// random source the same seed would give other keys, certificates and signatures on
// every run; the demo journal must be the same for the same seed.
// For demo data only: keys and signatures made so are as secret as the seed.
#pragma once

#include "random.h"

namespace demo {

// While it lives, every random number OpenSSL draws in this process comes from `random`;
// at its end OpenSSL's own source is back. One at a time.
class SeededRandomness {
 public:
  explicit SeededRandomness(Random& random);
  ~SeededRandomness();
  SeededRandomness(const SeededRandomness&) = delete;
  SeededRandomness& operator=(const SeededRandomness&) = delete;
};

}  // namespace demo
