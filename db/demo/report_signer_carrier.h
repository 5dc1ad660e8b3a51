// The report signer's key on a key carrier of its own, as the crypto provider signs
// with it: the carrier holds the certificate as its well-known "cert_main.pem", so that
// a signing context needs nothing but the carrier's path and password.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>

namespace demo {

// directory/kReportSignerCarrier is the carrier, directory/kReportSignerPasswordFile its
// password (one line, mode 600).
inline constexpr const char* kReportSignerCarrier = "report-signer";
inline constexpr const char* kReportSignerPasswordFile = "report-signer.password";

// Replaces an older carrier and password with new ones: the key is the same for the same
// seed, the password is drawn at random each time. Throws std::runtime_error (or the
// carrier's CarrierError) when they cannot be written.
void WriteReportSignerCarrier(const std::filesystem::path& directory, EVP_PKEY* key, X509* certificate);

}  // namespace demo
