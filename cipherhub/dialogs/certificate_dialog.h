// The certificate installation dialog, for providers that want the key
// storage and the certificate file chosen before they are called.
#pragma once

#include "cipherhub/dialogs/provider_actions.h"

namespace cipherhub {

// Runs the dialog owned by owner: the user picks the key storage and the
// certificate file, and "Install" hands both to the entry's
// CPAPI_InstallCertificate until it succeeds or the user cancels. The request
// keeps the last choice.
void RunCertificateDialog(compat::WindowHandle owner, const EntryPtr& entry, CertificateRequest& request);

}  // namespace cipherhub
