// RAND_METHOD is deprecated in OpenSSL 3.0, but it is the one way to replace the random
// source that the "gost" engine draws from; this file alone uses it.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "seeded_randomness.h"

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "openssl_handles.h"

namespace demo {
namespace {

Random* current = nullptr;

int Bytes(unsigned char* out, int count) {
  const std::string bytes = current->Bytes(static_cast<std::size_t>(count));
  std::copy(bytes.begin(), bytes.end(), out);
  return 1;
}

int Ready() { return 1; }

const RAND_METHOD kSeeded = {nullptr, Bytes, nullptr, nullptr, Bytes, Ready};

}  // namespace

SeededRandomness::SeededRandomness(Random& random) {
  if (current != nullptr) throw std::logic_error("OpenSSL's random source is seeded already");
  Check(RAND_get_rand_method() == RAND_OpenSSL(), "another random source is in use");
  Check(RAND_set_rand_method(&kSeeded) == 1, "RAND_set_rand_method");
  current = &random;
}

SeededRandomness::~SeededRandomness() {
  RAND_set_rand_method(RAND_OpenSSL());
  current = nullptr;
}

}  // namespace demo
