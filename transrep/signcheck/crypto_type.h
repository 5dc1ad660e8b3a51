// Which provider a configured crypto type means.
#pragma once

#include <cstdint>
#include <string>

namespace transrep::signcheck {

struct ProviderChoice {
  std::string name;       // empty when the type is unknown
  std::int32_t id = 0;    // 0 when the type is unknown
};

// Compared without regard to case; the first matching type wins.
ProviderChoice ResolveCryptoType(const std::string& cryptoType);

}  // namespace transrep::signcheck
