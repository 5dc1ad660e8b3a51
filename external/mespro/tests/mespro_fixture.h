// A started session of the library for one test, with a carrier password prompt, and
// carriers whose keys get certificates from a test CA through `openssl x509 -req`.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "mespro.h"
#include "pse_testing/openssl_cli.h"
#include "pse_testing/test_pki.h"
#include "temp_dir.h"

namespace mespro_test {

inline constexpr const char* kCarrierPassword = "carrier password";

struct FreeBufferDeleter {
  void operator()(void* buffer) const { FreeBuffer(buffer); }
};
using Handed = std::unique_ptr<char, FreeBufferDeleter>;

// A text the library handed out, released; "<null>" for NULL.
inline std::string Take(char* text) {
  Handed owned(text);
  return text != nullptr ? std::string(text) : std::string("<null>");
}

// A block the library handed out, released.
inline std::string TakeBlock(void* block, int length) {
  Handed owned(static_cast<char*>(block));
  return block != nullptr ? std::string(static_cast<char*>(block), static_cast<std::size_t>(length)) : std::string();
}

struct CarrierKey {
  std::string carrier;
  std::string certificate;
};

class MessageProTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string File(const std::string& name) const { return temp_.File(name); }

  // A new carrier with one key of the algorithm, its certificate issued by ca with the
  // serial, and the key loaded for signing and decryption.
  CarrierKey MakeCarrierKey(const std::string& name, const char* algorithm, const testpki::Credentials& ca, long serial);

  testsupport::TempDir temp_;
};

// Arguments that make the openssl command line use the GOST engine.
inline std::vector<std::string> WithEngine(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin() + 1, {"-engine", "gost"});
  return arguments;
}

}  // namespace mespro_test
