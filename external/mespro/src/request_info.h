// What a certificate request holds, as MP_REQUEST_INFO texts, and its fingerprint.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "mespro.h"
#include "pse/openssl_ptr.h"

namespace mespro {

// Throw kRequestFileUnreadable (file) and kRequestUnreadable (not a request).
pse::RequestPtr RequestFromFile(const std::filesystem::path& file);
pse::RequestPtr RequestFromBytes(std::string_view bytes);

// A record of handed-out texts; FreeRequestInfoRecord releases it.
MP_REQUEST_INFO* NewRequestInfo(X509_REQ* request);
void FreeRequestInfoRecord(MP_REQUEST_INFO* info);

// SHA-256 of the request's DER, upper-case hexadecimal.
std::string RequestFingerprint(X509_REQ* request);

}  // namespace mespro
