// The language a call's messages are written in, from the language the
// caller passes with it.
#pragma once

#include <cstdint>

#include "winsupport/language.h"

namespace cryptbridge {

// The caller's language when its resource sublanguage (0xFFFF read as 1) is
// the current one and the module carries texts in it; else the current language.
winsupport::Language CallLanguage(std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                  std::uint16_t resourceSubLanguage);

}  // namespace cryptbridge
