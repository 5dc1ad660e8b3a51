// A small PKI for tests: keys, a CA and the certificates it issues, written as PEM
// files in a test directory. Made with libcrypto, so that validity periods in the
// past (an expired certificate) are as easy as current ones.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pse/openssl_ptr.h"

namespace testpki {

enum class KeyKind { kGost512, kGost256, kRsa, kEcdsa };

pse::KeyPtr NewKey(KeyKind kind);

// File paths of a certificate and its private key (PEM, unencrypted: test material).
struct Credentials {
  std::string certificate;
  std::string key;
};

struct Validity {
  long from_days = -1;  // relative to now
  long to_days = 30;
};

struct Subject {
  std::string common_name;
  std::string organization = "Test Organization";
  std::string country = "RU";
};

// A self-signed CA certificate with basicConstraints CA:TRUE.
Credentials MakeCa(const std::filesystem::path& directory, const std::string& name, KeyKind kind);

// A certificate for the key, issued by the CA; file names start with `name`.
std::string IssueForKey(const Credentials& ca, EVP_PKEY* key, const std::filesystem::path& directory,
                        const std::string& name, const Subject& subject, long serial, Validity validity = {});

// A new key and its certificate issued by the CA.
Credentials Issue(const Credentials& ca, const std::filesystem::path& directory, const std::string& name, KeyKind kind,
                  long serial, Validity validity = {});

// A CRL of the CA, current now, revoking the serial numbers; returns its file.
std::string IssueCrl(const Credentials& ca, const std::filesystem::path& directory, const std::vector<long>& revoked);

pse::CertificatePtr ReadCertificate(const std::string& file);
pse::KeyPtr ReadKey(const std::string& file);

}  // namespace testpki
