// Trusted CA certificates, CRLs, certificates in which signers and recipients are
// looked up, and the certificate verify flags.
#pragma once

#include <filesystem>
#include <vector>

#include "pse/openssl_ptr.h"

namespace mespro {

inline constexpr int kVerifyChain = 1;
inline constexpr int kVerifyTime = 2;
inline constexpr int kVerifyCrl = 4;
inline constexpr int kVerifyPurpose = 8;
inline constexpr int kVerifyAll = 15;

// Single files throw (and tell the certificate error handler); in CA and certificate
// directories, files that are not what is wanted are skipped, while a CRL directory
// with such a file throws as a single file does and adds nothing.
void AddCaFile(const std::filesystem::path& file);
void AddCaDirectory(const std::filesystem::path& directory);
void AddCrlFile(const std::filesystem::path& file);
void AddCrlDirectory(const std::filesystem::path& directory);
void AddKnownCertificate(pse::CertificatePtr certificate);
void AddKnownCertificateFile(const std::filesystem::path& file);
void AddKnownCertificateDirectory(const std::filesystem::path& directory);
// A certificate file named for use (a signer's, a recipient's); an unreadable one
// is told to the certificate error handler and throws `failure`.
pse::CertificatePtr LoadNamedCertificate(const std::filesystem::path& file, int failure);

void ClearCas();
void ClearCrls();
void ClearKnownCertificates();

// The certificates a signer's is looked up in, first match winning: the registered
// ones (known certificates, then CAs), then, only when the chain is checked and has to
// vouch for them, those the message carries (may be null).
pse::CertificateStackPtr SignerCandidates(STACK_OF(X509)* carried);

int VerifyFlags();
void SetVerifyFlags(int flags);

// 0 when the certificate passes the checks the verify flags ask for, with the
// purpose ("smime_sign", "smime_encrypt") when kVerifyPurpose is on; else the chain
// status (2 to 24). untrusted may hold intermediate CAs.
int CheckCertificate(X509* certificate, STACK_OF(X509)* untrusted, const char* purpose);

void ForgetTrust();

}  // namespace mespro
