// The dialog that registers a new provider module.
#pragma once

#include "compat/dialog_host.h"

namespace cipherhub {

// Runs the dialog owned by owner: the user chooses a module, which is loaded
// and checked at once, names its section and may choose its settings file;
// "Add" registers it (provider_registration.h). True when a provider was added.
bool RunAddProviderDialog(compat::WindowHandle owner);

}  // namespace cipherhub
