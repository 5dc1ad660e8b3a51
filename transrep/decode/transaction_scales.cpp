/*
 * Implements ReplaceMissingScales: a transaction whose description flags share a bit with
 * kSecurityTradeFlags, and whose lot, scale or co-scale is null, gets lot 1, scale 0 and co-scale
 * 0.
 */
#include "transaction_scales.h"

#include "decode/flag_masks.h"

namespace transrep::decode {

bool ReplaceMissingScales(std::uint32_t descriptionFlags, TransactionScales& scales) {
  if ((descriptionFlags & kSecurityTradeFlags) == 0) return false;
  // One null value is enough to replace all three; the quantity scale is never touched.
  if (scales.lot != kNullLotOrScale && scales.scale != kNullLotOrScale && scales.coScale != kNullLotOrScale) {
    return false;
  }
  scales.scale = 0;
  scales.coScale = 0;
  scales.lot = 1;
  return true;
}

}  // namespace transrep::decode
