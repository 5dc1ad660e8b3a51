// The SSL-PRO failure form of channel operations with a provider message as
// the text used when SSL-PRO has no error pending.
#pragma once

#include <cstdint>

#include "winsupport/error_buffer.h"
#include "winsupport/language.h"

namespace cryptbridge {

void WriteSslProFailureIn(const winsupport::ErrorBuffer& err, winsupport::Language language, const char* operation,
                          int step, std::uint32_t fallbackId);

}  // namespace cryptbridge
