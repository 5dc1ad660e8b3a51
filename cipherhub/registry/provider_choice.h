// The sign and cipher providers chosen in settings files: the dispatcher's
// defaults and the choices clients keep in their own settings files.
#pragma once

namespace cipherhub {

// Reads the default providers' names from the dispatcher settings file.
// Expects the registry mutex held.
void LoadDefaultProvidersLocked();

}  // namespace cipherhub
