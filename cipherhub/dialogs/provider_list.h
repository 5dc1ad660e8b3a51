// The provider list dialog, through which a user picks a registered provider.
#pragma once

#include <string>

#include "compat/dialog_host.h"

namespace cipherhub {

// Which providers the list shows.
inline constexpr int kListSignProviders = 1;    // usage modes 1 and 3
inline constexpr int kListCipherProviders = 2;  // usage modes 2 and 3
inline constexpr int kListAllProviders = 3;

// Shows the list owned by parent, preselecting the provider that name holds on
// entry. 1 when the user chose a provider: name and section are then its
// provider name and section name; 0 otherwise, with name emptied.
int ShowProviderList(std::string& name, std::string& section, compat::WindowHandle parent, int filter);

}  // namespace cipherhub
