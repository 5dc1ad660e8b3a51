// Carrying the cipher settings of the older SSL provider over to its successor.
#pragma once

namespace cipherhub {

inline constexpr char kOlderSslProvider[] = "SignalComSSLPro";
inline constexpr char kNewerSslProvider[] = "SignalComMessageAndSSLPro";

// When both providers are registered and the newer one has no cipher settings
// yet: a client choice of the older provider's section in the dispatcher
// settings file moves to the newer one, and the older provider's cipher
// settings are copied into the newer one's settings file. Expects the registry
// mutex held.
void MigrateCipherSettingsLocked();

}  // namespace cipherhub
