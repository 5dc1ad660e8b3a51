// TLS contexts.
#include "boundary.h"
#include "certificates.h"
#include "objects.h"
#include "sslpro.h"
#include "tls_context.h"

using namespace sslpro;

extern "C" {

// The side is checked by NewTlsContext; a bad side or an unready library yields NULL with the
// pending error.
SPRO_SSL_CTX* SPRO_SslCtxNew(int side) {
  return Guarded<SPRO_SSL_CTX*>(nullptr, [&] { return reinterpret_cast<SPRO_SSL_CTX*>(SslContexts().Add(NewTlsContext(side))); });
}

void SPRO_SslCtxFree(SPRO_SSL_CTX* context) { SslContexts().Remove(context); }

int SPRO_SslCtxSetAuthMode(SPRO_SSL_CTX* context, int mode) {
  return Succeeded([&] { SetAuthMode(SslContextOf(context), mode); });
}

int SPRO_SslCtxSetCertExtensionsUsage(SPRO_SSL_CTX* context, int usage) {
  // Read only when a connection is made, so a change affects only later connections; for a client
  // side it changes nothing.
  return Succeeded([&] { SslContextOf(context).check_extensions = usage != 0; });
}

int SPRO_SslCtxSetCipherSuites(SPRO_SSL_CTX* context, int gost, int standard) {
  // Any non-zero value turns a suite group on.
  return Succeeded([&] { SetCipherSuites(SslContextOf(context), gost != 0, standard != 0); });
}

int SPRO_SslCtxSetVerifyFlags(SPRO_SSL_CTX* context, int flags) {
  return Succeeded([&] {
    // Bits other than the three verify flags are dropped; flags are applied to each new connection
    // and each SPRO_CertVerify.
    SslContextOf(context).verify_flags = flags & (SPRO_VERIFY_CRL | SPRO_VERIFY_TIME | SPRO_VERIFY_CRL_CHAIN);
  });
}

int SPRO_SslCtxAddTrustedCA(SPRO_SSL_CTX* context, SPRO_CERT* certificate) {
  // The certificate must have been read; ReadCertificateOf throws otherwise.
  return Succeeded([&] { AddTrustedCa(SslContextOf(context), ReadCertificateOf(CertificateOf(certificate))); });
}

int SPRO_SslCtxAddUntrustedCA(SPRO_SSL_CTX* context, SPRO_CERT* certificate) {
  return Succeeded([&] { AddUntrustedCa(SslContextOf(context), ReadCertificateOf(CertificateOf(certificate))); });
}

int SPRO_SslCtxAddCRL(SPRO_SSL_CTX* context, SPRO_CRL* crl) {
  return Succeeded([&] {
    const Crl& added = CrlOf(crl);
    // A CRL handle whose file was never read is refused before the context is touched.
    if (!added.crl) Fail("the CRL was not read");
    AddCrl(SslContextOf(context), added.crl.get());
  });
}

int SPRO_SslCtxAddCertPrivateKey(SPRO_SSL_CTX* context, SPRO_CERT* certificate, SPRO_PRIVATE_KEY* key) {
  return Succeeded([&] {
    // The certificate is checked before the key, so an unread certificate is reported first.
    X509* x509 = ReadCertificateOf(CertificateOf(certificate));
    const PrivateKey& private_key = PrivateKeyOf(key);
    if (!private_key.key) Fail("the private key was not read");
    UseCertificateAndKey(SslContextOf(context), x509, private_key.key.get());
  });
}

}  // extern "C"
