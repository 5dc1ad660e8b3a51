// Certificates and CRLs.
#include <openssl/err.h>

#include "boundary.h"
#include "certificates.h"
#include "objects.h"
#include "pse/carrier_path.h"
#include "sslpro.h"

namespace sslpro {
namespace {

// Returns a malloc'ed text for SPRO_FreeString, or NULL with the pending error set when the handle
// is dead or the certificate was not read.
char* FieldText(SPRO_CERT* certificate, CertificateField field, int form) {
  return TextResult([&] { return CertificateText(CertificateOf(certificate), field, form); });
}

// Null and empty paths are refused before any conversion.
std::filesystem::path PathArgument(const char* path) {
  if (path == nullptr || path[0] == '\0') Fail("no path was given");
  return pse::CallerPath(path);
}

}  // namespace
}  // namespace sslpro

using namespace sslpro;

extern "C" {

SPRO_CERT* SPRO_CertNew(void*) { return NewHandle<SPRO_CERT>(Certificates()); }
void SPRO_CertFree(SPRO_CERT* certificate) { Certificates().Remove(certificate); }

int SPRO_CertSetPath(SPRO_CERT* certificate, const char* path) {
  return Succeeded([&] { CertificateOf(certificate).path = PathArgument(path); });
}

int SPRO_CertRead(SPRO_CERT* certificate) {
  return Succeeded([&] { ReadCertificateFile(CertificateOf(certificate)); });
}

char* SPRO_CertGetSerialNumber(SPRO_CERT* certificate, int form) {
  return FieldText(certificate, CertificateField::kSerialNumber, form);
}
char* SPRO_CertGetSubject(SPRO_CERT* certificate, int form) {
  return FieldText(certificate, CertificateField::kSubject, form);
}
char* SPRO_CertGetIssuer(SPRO_CERT* certificate, int form) {
  return FieldText(certificate, CertificateField::kIssuer, form);
}
char* SPRO_CertGetNotBefore(SPRO_CERT* certificate, int form) {
  return FieldText(certificate, CertificateField::kNotBefore, form);
}
char* SPRO_CertGetNotAfter(SPRO_CERT* certificate, int form) {
  return FieldText(certificate, CertificateField::kNotAfter, form);
}

// A verification that runs but does not pass becomes a failure whose text carries OpenSSL's
// reason; the outcome is still kept in the certificate.
int SPRO_CertVerify(SPRO_SSL_CTX* context, SPRO_CERT* certificate) {
  return Succeeded([&] {
    Certificate& verified = CertificateOf(certificate);
    // VerifyWithContext sets verify_results on every path where it returns, so the dereference
    // follows a stored outcome.
    if (!VerifyWithContext(SslContextOf(context), verified)) Fail("the certificate does not verify: " + *verified.verify_results);
  });
}

char* SPRO_CertVerifyResults(SPRO_CERT* certificate) {
  return TextResult([&] {
    const Certificate& checked = CertificateOf(certificate);
    // Unset until a SPRO_CertVerify call gets as far as running the verification; a failure before
    // that leaves it unset.
    if (!checked.verify_results) Fail("the certificate was not verified");
    return *checked.verify_results;
  });
}

int SPRO_CertPrivateKeyPair(SPRO_CERT* certificate, SPRO_PRIVATE_KEY* key) {
  return Succeeded([&] {
    // The certificate is checked before the key, so an unread certificate is reported first.
    X509* x509 = ReadCertificateOf(CertificateOf(certificate));
    const PrivateKey& private_key = PrivateKeyOf(key);
    if (!private_key.key) Fail("the private key was not read");
    // X509_check_private_key compares the certificate's public key with the private key.
    if (X509_check_private_key(x509, private_key.key.get()) != 1) Fail("the private key does not belong to the certificate");
  });
}

SPRO_CRL* SPRO_CRLNew(void*) { return NewHandle<SPRO_CRL>(Crls()); }
void SPRO_CRLFree(SPRO_CRL* crl) { Crls().Remove(crl); }

int SPRO_CRLSetPath(SPRO_CRL* crl, const char* path) {
  return Succeeded([&] { CrlOf(crl).path = PathArgument(path); });
}

int SPRO_CRLRead(SPRO_CRL* crl) {
  return Succeeded([&] { ReadCrlFile(CrlOf(crl)); });
}

}  // extern "C"
