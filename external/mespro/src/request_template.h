// What new certificate requests hold: the subject name, the extensions and the
// request flags, set attribute by attribute before the request is made.
#pragma once

#include <string>
#include <string_view>

#include "pse/openssl_ptr.h"

namespace mespro {

void ResetRequestName();
// The value is Windows-1251. Throws kBadNameAttribute for an unknown OID or a value
// the attribute cannot hold (a country must be two letters, for one).
void AddRequestNameAttribute(int nid, std::string_view value);
void AddRequestNameAttribute(std::string_view oid, std::string_view value);

void ResetRequestExtensions();
void SetRequestKeyUsage(int usage, bool critical);
// Throws kBadNameAttribute for text that is not an OID.
void AddRequestExtendedKeyUsage(std::string_view oid, bool critical);
void SetRequestFlags(int flags);

void ResetRequestTemplate();

// A PKCS#10 request for the key from the template, signed with the key.
// Throws kEncodingFailed.
pse::RequestPtr BuildRequest(EVP_PKEY* key);

// DER with MP_REQUEST_DER, else PEM.
std::string EncodeRequest(X509_REQ* request);

// 1 (DER) with MP_REQUEST_DER, else 3 (PEM): also the format of signed requests.
int RequestFormat();

}  // namespace mespro
