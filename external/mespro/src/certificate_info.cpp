/*
 * Builds the texts and records handed out about certificates and certificate requests, and finds
 * the certificate a caller names. TextOf selects one display text. NewCertificateInfo puts all of
 * them, with the subject's name fields, into a calloc'ed MP_CERTIFICATE_INFO that
 * FreeCertificateInfoRecord releases with free. Both parameter lookups share one extended key
 * usage reader that moves an index forward by one OID per call, and give the subject name as DER
 * bytes.
 */
#include "certificate_info.h"

#include <cstdlib>

#include "certificate_texts.h"
#include "handed_out.h"
#include "name_fields.h"
#include "openssl_io.h"
#include "status.h"

namespace mespro {
namespace {

// DER bytes of the name held in a std::string, not display text.
std::string SubjectNameDer(const X509_NAME* name) { return Der(name, i2d_X509_NAME); }

// Each call decodes the extension again, returns the dotted OID at *index and increments *index,
// so repeated calls enumerate the usages. With two usages, index 0 and 1 succeed and index 2
// throws kIndexPastEnd. A negative index also gives kIndexPastEnd, and a missing extension gives
// kExtensionNotPresent.
std::string ExtendedKeyUsageAt(STACK_OF(X509_EXTENSION)* extensions, int* index) {
  if (index == nullptr) Fail(status::kNullArgument);
  int critical = 0;
  std::unique_ptr<EXTENDED_KEY_USAGE, pse::FreeWith<EXTENDED_KEY_USAGE_free>> usages(
      static_cast<EXTENDED_KEY_USAGE*>(X509V3_get_d2i(extensions, NID_ext_key_usage, &critical, nullptr)));
  if (!usages) Fail(status::kExtensionNotPresent);
  if (*index < 0 || *index >= sk_ASN1_OBJECT_num(usages.get())) Fail(status::kIndexPastEnd);
  char oid[128];
  // The final 1 asks for numeric form; an OID longer than the 128-byte buffer is cut short.
  OBJ_obj2txt(oid, sizeof oid, sk_ASN1_OBJECT_value(usages.get(), *index), 1);
  ++*index;
  return oid;
}

}  // namespace

std::string TextOf(X509* certificate, CertificateText which) {
  switch (which) {
    case CertificateText::kIssuer:
      return NameText(X509_get_issuer_name(certificate));
    case CertificateText::kSubject:
      return NameText(X509_get_subject_name(certificate));
    case CertificateText::kSerial:
      return SerialText(X509_get0_serialNumber(certificate));
    case CertificateText::kNotBefore:
      return TimeText(X509_get0_notBefore(certificate));
    case CertificateText::kNotAfter:
      return TimeText(X509_get0_notAfter(certificate));
    case CertificateText::kPublicKeyAlgorithm:
      return PublicKeyAlgorithmText(certificate);
  }
  // Reached only for a value outside the enumerators.
  Fail(status::kInternal);
}

MP_CERTIFICATE_INFO* NewCertificateInfo(X509* certificate) {
  // calloc leaves every text pointer null, so a record freed half-filled frees only what was set.
  auto* info = static_cast<MP_CERTIFICATE_INFO*>(std::calloc(1, sizeof(MP_CERTIFICATE_INFO)));
  if (info == nullptr) Fail(status::kNoMemory);
  // If a later step throws, the owner frees the partial record through FreeCertificateInfoRecord;
  // release hands the record over only when every step succeeded.
  std::unique_ptr<MP_CERTIFICATE_INFO, pse::FreeWith<FreeCertificateInfoRecord>> owned(info);
  const X509_NAME* subject = X509_get_subject_name(certificate);
  FillNameFields(*info, subject);
  info->subject = HandOutText(TextOf(certificate, CertificateText::kSubject));
  info->issuer = HandOutText(TextOf(certificate, CertificateText::kIssuer));
  info->serial = HandOutText(TextOf(certificate, CertificateText::kSerial));
  info->not_before = HandOutText(TextOf(certificate, CertificateText::kNotBefore));
  info->not_after = HandOutText(TextOf(certificate, CertificateText::kNotAfter));
  info->public_key_algorithm = HandOutText(TextOf(certificate, CertificateText::kPublicKeyAlgorithm));
  return owned.release();
}

// Null is accepted. Each text pointer, null or not, goes to free, and then the record itself does.
void FreeCertificateInfoRecord(MP_CERTIFICATE_INFO* info) {
  if (info == nullptr) return;
  for (char* text : {info->common_name, info->email_address, info->organization, info->organizational_unit,
                     info->title, info->locality, info->state_or_province, info->country, info->subject,
                     info->issuer, info->serial, info->not_before, info->not_after, info->public_key_algorithm}) {
    std::free(text);
  }
  std::free(info);
}

// With a positive length, the text is first tried as certificate bytes. If they do not decode, the
// same bytes are read as a path, cut at the first NUL within length. Length 0 means a
// NUL-terminated path, and a negative length is treated as a null argument.
pse::CertificatePtr CertificateFromCallerText(const char* text, int length) {
  if (text == nullptr || length < 0) Fail(status::kNullArgument);
  if (length > 0) {
    if (pse::CertificatePtr certificate = DecodeCertificate(std::string_view(text, static_cast<std::size_t>(length)))) {
      return certificate;
    }
  }
  std::string path = length > 0 ? std::string(text, strnlen(text, static_cast<std::size_t>(length))) : std::string(text);
  return LoadCertificateFile(CallerPath(path.c_str()), status::kCertificateUnreadable);
}

std::string CertificateParameter(X509* certificate, int parameter, int* index) {
  switch (parameter) {
    case MP_PARAM_EXTENDED_KEY_USAGE:
      return ExtendedKeyUsageAt(const_cast<STACK_OF(X509_EXTENSION)*>(X509_get0_extensions(certificate)), index);
    case MP_PARAM_SUBJECT_NAME:
      return SubjectNameDer(X509_get_subject_name(certificate));
  }
  Fail(status::kParameterUnknown);
}

std::string RequestParameter(X509_REQ* request, int parameter, int* index) {
  switch (parameter) {
    case MP_PARAM_EXTENDED_KEY_USAGE: {
      // X509_REQ_get_extensions returns a new stack, owned here and freed after the lookup.
      pse::ExtensionStackPtr extensions(X509_REQ_get_extensions(request));
      return ExtendedKeyUsageAt(extensions.get(), index);
    }
    case MP_PARAM_SUBJECT_NAME:
      return SubjectNameDer(X509_REQ_get_subject_name(request));
  }
  Fail(status::kParameterUnknown);
}

}  // namespace mespro
