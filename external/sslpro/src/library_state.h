// Whether SPRO_Init was called, the text encoding, and whether the random generator
// was seeded from a carrier.
#pragma once

#include "pse/text_encoding.h"

namespace sslpro {

void SetReady(bool ready);
// Throws Failure before SPRO_Init.
void RequireReady();

void SetOutputEncoding(pse::TextEncoding encoding);
pse::TextEncoding OutputEncoding();

void MarkRandomSeeded();
bool RandomSeeded();

}  // namespace sslpro
