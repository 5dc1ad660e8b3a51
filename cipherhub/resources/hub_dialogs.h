// The dispatcher's dialog templates: the provider list, adding a provider and
// installing a certificate, each in English and Russian.
#pragma once

#include <vector>

#include "compat/dialog_template.h"

namespace cipherhub {

std::vector<compat::DialogTemplate> HubDialogs();

}  // namespace cipherhub
