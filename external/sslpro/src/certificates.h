// Certificates and CRLs read from files, their texts, and verification of a
// certificate against a TLS context's trust material.
#pragma once

#include <string>

#include "objects.h"

namespace sslpro {

enum class CertificateField { kSerialNumber, kSubject, kIssuer, kNotBefore, kNotAfter };

// Throws Failure when the path is unset or the file is not a certificate (CRL).
void ReadCertificateFile(Certificate& certificate);
void ReadCrlFile(Crl& crl);

// Throws Failure for a certificate not yet read.
X509* ReadCertificateOf(const Certificate& certificate);

std::string CertificateText(const Certificate& certificate, CertificateField field, int form);

// The chain with the context's trusted and intermediate CAs, CRLs and verify flags;
// the outcome is kept as the certificate's verify results.
bool VerifyWithContext(const SslContext& context, Certificate& certificate);

}  // namespace sslpro
