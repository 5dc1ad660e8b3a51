// Finding the private key of a certificate among the key files of a key
// carrier; also used by the key check of crypto contexts.
#pragma once

#include <string>

namespace cryptbridge {

// True when a key of the carrier (a token carrier) or one of the files of
// keysDirectory belongs to the certificate. A failure of Message-PRO other
// than a plain mismatch ends the search; every failed search clears the
// password cache. Needs a Message-PRO start.
bool FindPrivateKeyFile(const std::string& certificateFile, const std::string& psePath,
                        const std::string& keysDirectory);

}  // namespace cryptbridge
