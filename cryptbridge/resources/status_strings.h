// The provider's string table: the texts of Message-PRO statuses in English and Russian.
#pragma once

#include "compat/resources.h"

namespace cryptbridge {

compat::TextTable StatusStrings();

}  // namespace cryptbridge
