// Providers that a client leaves initialized when its process exits.
#pragma once

namespace cipherhub {

// Makes process exit uninitialize the dispatcher and its providers before the
// static objects of every module loaded so far are destroyed. Called after
// each provider initialization, so that it comes after the provider module
// and whatever its initialization loaded.
void UninitializeBeforeExit();

}  // namespace cipherhub
