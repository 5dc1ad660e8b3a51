// Certificate information: single texts, the MP_CERTIFICATE_INFO record, and the
// certificate and request contexts with their parameters.
#pragma once

#include <string>
#include <string_view>

#include "mespro.h"
#include "pse/openssl_ptr.h"

namespace mespro {

enum class CertificateText { kIssuer, kSubject, kSerial, kNotBefore, kNotAfter, kPublicKeyAlgorithm };

std::string TextOf(X509* certificate, CertificateText which);

// A record of handed-out texts; FreeCertificateInfoRecord releases it.
MP_CERTIFICATE_INFO* NewCertificateInfo(X509* certificate);
void FreeCertificateInfoRecord(MP_CERTIFICATE_INFO* info);

// The certificate a context names: bytes of a certificate, else a file path.
pse::CertificatePtr CertificateFromCallerText(const char* text, int length);

// MP_PARAM_EXTENDED_KEY_USAGE at *index (advancing it) and MP_PARAM_SUBJECT_NAME.
// Throws kExtensionNotPresent, kIndexPastEnd, kParameterUnknown.
std::string CertificateParameter(X509* certificate, int parameter, int* index);
std::string RequestParameter(X509_REQ* request, int parameter, int* index);

}  // namespace mespro
