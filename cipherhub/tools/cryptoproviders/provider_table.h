// The registered providers as a table for a terminal.
#pragma once

#include <string>
#include <vector>

#include "cipherhub/interface/crypto_records.h"

namespace cryptoproviders {

// One line per provider under a line of headings, the columns padded to their
// widest text; texts are converted from Windows-1251 to UTF-8.
std::string ProviderTable(const std::vector<ProviderRecord>& providers);

}  // namespace cryptoproviders
