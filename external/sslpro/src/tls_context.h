// TLS contexts: the side, the cipher suites, peer verification, trust material and
// our own certificate and key.
#pragma once

#include <memory>

#include "objects.h"

namespace sslpro {

std::unique_ptr<SslContext> NewTlsContext(int side);
void SetAuthMode(SslContext& context, int mode);
void SetCipherSuites(SslContext& context, bool gost, bool standard);
void AddTrustedCa(SslContext& context, X509* certificate);
void AddUntrustedCa(SslContext& context, X509* certificate);
void AddCrl(SslContext& context, X509_CRL* crl);
void UseCertificateAndKey(SslContext& context, X509* certificate, EVP_PKEY* key);

}  // namespace sslpro
