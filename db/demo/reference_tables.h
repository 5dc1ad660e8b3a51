// COPY blocks of the reference tables: sessions, classes, organizations,
// people, users, firms, transaction and field descriptions, registered keys.
#pragma once

#include <cstdio>

#include "demo_pki.h"
#include "descriptions.h"
#include "reference_data.h"

namespace demo {

void WriteReferenceTables(std::FILE* out, const ReferenceData& reference, const Descriptions& descriptions,
                          const DemoPki& pki);

}  // namespace demo
