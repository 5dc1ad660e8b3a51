// Key carriers for the tests of contexts and signing, made the way a user makes them: a new
// carrier and key pair from Message-PRO with a certificate request, the request
// signed by the test CA with `openssl x509 -req`.
#pragma once

#include <filesystem>
#include <string>

#include "pse_testing/test_pki.h"

namespace contexttest {

inline constexpr const char* kCarrierPassword = "carrier password";
// The answer to one key carrier password prompt, for the scripted dialog host.
inline const std::string kTypeCarrierPassword = std::string("ok ") + kCarrierPassword;
inline constexpr const char* kGostKeys = "GOST3410-2012-512-A-ParamSet";
inline constexpr const char* kRsaKeys = "RSA-2048";

struct CarrierKey {
  std::string carrier;      // the carrier's directory
  std::string certificate;  // PEM, beside the carrier
  std::string keyFile;      // empty unless the key was given a file of its own
};

// What the key is made with; a key password needs a key file.
struct KeySpec {
  std::string name;
  const char* algorithm = kGostKeys;
  long serial = 1;
  std::string keyFile{};  // a name in the carrier's keys directory
  std::string keyPassword{};
};

// A new carrier in directory with one key and its certificate from ca; test
// failures (not exceptions) tell when it could not be made. The library runs
// in a child process, so that this process's Message-PRO stays as it was.
CarrierKey MakeCarrierKey(const std::filesystem::path& directory, const testpki::Credentials& ca,
                          const KeySpec& wanted);

}  // namespace contexttest
