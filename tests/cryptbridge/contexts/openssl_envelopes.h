// The other party of message encryption: `openssl cms -encrypt` and
// `openssl cms -decrypt` on DER files in a folder.
#pragma once

#include <filesystem>
#include <string>

#include "pse_testing/openssl_cli.h"

namespace contexttest {

// A content cipher as the provider's settings and the openssl command line name it.
struct CipherNames {
  const char* provider;  // DefaultSymmetricCipherAlgorithm
  const char* openssl;   // the `openssl cms` option
  bool engine;           // the GOST engine is needed
};

inline constexpr CipherNames kGostCipher{"RUS-GAMMAR", "-gost89", true};
inline constexpr CipherNames kAesCipher{"AES256", "-aes256", false};

class OpenSslEnvelopes {
 public:
  explicit OpenSslEnvelopes(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // The EnvelopedData of plain for the certificate's owner; empty (with a test failure) when openssl refused.
  std::string Encrypt(const std::string& plain, const std::string& certificate, const CipherNames& cipher) const;
  // The content of message opened with the recipient's certificate and key.
  testpki::CommandResult Decrypt(const std::string& message, const std::string& certificate, const std::string& key,
                                 const CipherNames& cipher, std::string& plain) const;
  // The content cipher of message as `openssl cms -cmsout -print` names it,
  // e.g. "GOST 28147-89 (1.2.643.2.2.21)".
  std::string ContentCipher(const std::string& message, const CipherNames& cipher) const;

 private:
  std::string File(const char* name) const { return (directory_ / name).string(); }

  std::filesystem::path directory_;
};

}  // namespace contexttest
