// A context callback as clients write one: it finds what it was told in its
// argument and reports whether it was called.
#pragma once

#include <cstdint>
#include <string>

#include "cipherhub/interface/crypto_records.h"

namespace contexttest {

struct CallbackProbe {
  std::int32_t result = 1;    // what the callback returns
  std::string text{};         // what it writes into the error buffer, when not empty
  int calls = 0;
  CpdProviderHandle provider = nullptr;  // as the callback received it
};

// The callback; its argument is the CallbackProbe.
std::int32_t ProbedCallback(CpdProviderHandle provider, void* argument, void* reserved, std::int32_t reservedLength,
                            void** outPointer, std::int32_t* outValue, char* err, std::int32_t errLen);

inline void* CallbackAddress() { return reinterpret_cast<void*>(&ProbedCallback); }

}  // namespace contexttest
