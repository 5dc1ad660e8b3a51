// Lot size and scales of one transaction, as the main export query reads them.
#pragma once

#include <cstdint>

namespace transrep::decode {

// What a null LOT, SCALE or CO_SCALE column reads as.
inline constexpr std::int32_t kNullLotOrScale = 2147483647;

struct TransactionScales {
  std::int32_t lot = kNullLotOrScale;
  std::int32_t scale = kNullLotOrScale;    // decimals of prices
  std::int32_t coScale = kNullLotOrScale;  // decimals of the counter price
  std::int32_t qtyScale = 0;               // decimals of quantities; 0 when null
};

// A security trade whose lot or scales are missing is decoded with scale 0,
// co-scale 0 and lot 1. True when that was done: the data may be damaged and
// the caller warns (once a run).
bool ReplaceMissingScales(std::uint32_t descriptionFlags, TransactionScales& scales);

}  // namespace transrep::decode
