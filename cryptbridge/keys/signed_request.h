// A certificate request enclosed in a signed message of the signer
// certificate's key, which vouches for the requester.
#pragma once

#include "cryptbridge/keys/key_parameters.h"
#include "winsupport/error_buffer.h"
#include "winsupport/language.h"

namespace cryptbridge {

// Signs the request file (the signer certificate's key must be loaded) into
// the request file name with ".der" appended. With request flags bit 0 the
// signed message, DER, takes the request file's place; otherwise the request
// file becomes the message as Base64 between "-----BEGIN PKCS7-----" and
// "-----END PKCS7-----" lines, and the ".der" file goes. False with the reason in err.
bool SignRequestFile(const CertRequestOrder& request, winsupport::Language language,
                     const winsupport::ErrorBuffer& err);

}  // namespace cryptbridge
