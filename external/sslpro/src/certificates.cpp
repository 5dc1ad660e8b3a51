/*
 * Reads certificates and CRLs from files, renders certificate fields as text, and verifies a
 * certificate against a TLS context. ReadFile rejects an unset path and unreadable files before
 * decoding. CertificateText and VerifyWithContext both go through ReadCertificateOf, so they fail
 * on a certificate that was never read. Verification uses the context's certificate store, its
 * chain certificates and its verify flags, and leaves its outcome text in the certificate.
 */
#include "certificates.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include "failure.h"
#include "library_state.h"
#include "pse/certificate_texts.h"
#include "pse/encoded_objects.h"
#include "verification.h"

namespace sslpro {
namespace {

std::string ReadFile(const std::filesystem::path& path, const char* kind) {
  if (path.empty()) Fail(std::string("no path was set for the ") + kind);
  std::string bytes;
  if (!pse::ReadWholeFile(path, bytes)) Fail("cannot read " + path.string());
  return bytes;
}

}  // namespace

void ReadCertificateFile(Certificate& certificate) {
  pse::CertificatePtr x509 = pse::DecodeCertificate(ReadFile(certificate.path, "certificate"));
  if (!x509) Fail(certificate.path.string() + " is not a certificate in DER or PEM");
  certificate.x509 = std::move(x509);
}

void ReadCrlFile(Crl& crl) {
  pse::CrlPtr read = pse::DecodeCrl(ReadFile(crl.path, "CRL"));
  if (!read) Fail(crl.path.string() + " is not a CRL in DER or PEM");
  crl.crl = std::move(read);
}

X509* ReadCertificateOf(const Certificate& certificate) {
  if (!certificate.x509) Fail("the certificate was not read");
  return certificate.x509.get();
}

std::string CertificateText(const Certificate& certificate, CertificateField field, int form) {
  X509* x509 = ReadCertificateOf(certificate);
  // Any form other than SPRO_TEXT_RFC2253 gets the display style.
  pse::TextStyle style = form == SPRO_TEXT_RFC2253 ? pse::TextStyle::kRfc2253 : pse::TextStyle::kDisplay;
  switch (field) {
    case CertificateField::kSerialNumber:
      return pse::SerialText(X509_get0_serialNumber(x509), style);
    case CertificateField::kSubject:
      // Names follow the library-wide output encoding set by SPRO_SetOutputEncoding.
      return pse::NameText(X509_get_subject_name(x509), OutputEncoding(), style);
    case CertificateField::kIssuer:
      return pse::NameText(X509_get_issuer_name(x509), OutputEncoding(), style);
    case CertificateField::kNotBefore:
      return pse::TimeText(X509_get0_notBefore(x509), style);
    case CertificateField::kNotAfter:
      return pse::TimeText(X509_get0_notAfter(x509), style);
  }
  // Reached only for a field value outside the enum's listed ones; Fail never returns, so no
  // return statement follows.
  Fail("unknown certificate field");
}

bool VerifyWithContext(const SslContext& context, Certificate& certificate) {
  X509* x509 = ReadCertificateOf(certificate);
  pse::StoreContextPtr store_context(X509_STORE_CTX_new());
  STACK_OF(X509)* intermediates = nullptr;
  // The context's chain certificates serve as untrusted intermediates; the pointer stays null when
  // there are none.
  SSL_CTX_get0_chain_certs(context.ctx.get(), &intermediates);
  if (!store_context ||
      X509_STORE_CTX_init(store_context.get(), SSL_CTX_get_cert_store(context.ctx.get()), x509, intermediates) != 1) {
    Fail("cannot prepare a certificate verification");
  }
  // Only the chain is checked here: the certificate's purpose is the peer's business.
  ApplyVerifyFlags(X509_STORE_CTX_get0_param(store_context.get()), context);
  bool verified = X509_verify_cert(store_context.get()) == 1;
  // Each call overwrites the stored outcome with "ok" or OpenSSL's text for the error, so
  // SPRO_CertVerifyResults reports the latest verification.
  certificate.verify_results =
      verified ? "ok" : X509_verify_cert_error_string(X509_STORE_CTX_get_error(store_context.get()));
  // Emptying the queue here keeps a later Fail for a failed verification from appending stale
  // OpenSSL reasons to its text.
  ERR_clear_error();
  return verified;
}

}  // namespace sslpro
