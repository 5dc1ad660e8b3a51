// The provider's message table: every message in English and Russian.
#pragma once

#include "compat/resources.h"

namespace cryptbridge {

compat::TextTable MessageCatalogue();

}  // namespace cryptbridge
