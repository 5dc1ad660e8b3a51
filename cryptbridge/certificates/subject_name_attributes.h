// The attributes of the subject name of a Message-PRO certificate or request
// context, as the records of the certificate and request information list them.
#pragma once

#include <cstdint>

#include "cryptbridge/certificates/certificate_api.h"
#include "winsupport/error_buffer.h"

namespace cryptbridge {

// MP_GetCertificateContextParam or MP_GetRequestContextParam: both read a
// context's parameters alike.
using ContextParameterReader = int (*)(void* context, int parameter, int* index, void** value, int* length);

// Lists the attributes of the context's subject name into *attributes (grown
// from what it holds, on the provider's heap) and *count. An attribute
// without OID or value is listed as two empty texts. False without a name
// (the status text in err) or without memory for the list (no text).
bool ListSubjectNameAttributes(ContextParameterReader read, void* context, CertificateNameAttribute** attributes,
                               std::int32_t* count, const winsupport::ErrorBuffer& err);

}  // namespace cryptbridge
