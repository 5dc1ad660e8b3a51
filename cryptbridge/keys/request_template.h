// What Message-PRO puts into the next certificate request: its flags, its
// extensions and the requester's name.
#pragma once

#include <cstdint>

#include "cryptbridge/keys/key_parameters.h"
#include "winsupport/error_buffer.h"
#include "winsupport/language.h"

namespace cryptbridge {

// The SetCertificateRequestFlags value for the request record's flags and kind
// (0 and 0 without a request). A signed request is always made as DER, and
// its key usage and extended key usage follow the request template.
std::int32_t RequestFlagsValue(std::int32_t flags, std::int32_t kind);

// Sets the extensions (client authentication, the record's further extended
// key usages, and the key usage) and the name: the named attributes, of which
// the common name and the e-mail address are required, or the listed ones.
// False with the reason in err.
bool SetRequestTemplate(const CertRequestOrder& request, winsupport::Language language,
                        const winsupport::ErrorBuffer& err);

}  // namespace cryptbridge
