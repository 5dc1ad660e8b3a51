// The CA certificates and CRLs a channel context verifies its peer (and its
// own certificate) with, loaded from the files and directories its
// parameters name.
#pragma once

#include "cryptbridge/channel/channel_parameters.h"
#include "sslpro.h"

namespace cryptbridge {

// Adds, each only when given and in this order: the trusted CA directory, the
// untrusted CA directory, the trusted CA file, the untrusted CA file, the CRL
// directory and the CRL file. A file that does not read as what it should be
// is skipped; the first failure ends the loading with its message in err.
bool AddTrustMaterial(SPRO_SSL_CTX* context, const ChannelParameters& parameters, winsupport::Language language,
                      const winsupport::ErrorBuffer& err);

}  // namespace cryptbridge
