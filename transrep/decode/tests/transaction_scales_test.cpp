/*
 * Checks ReplaceMissingScales. When it replaces the values, lot, scale and co-scale become 1, 0
 * and 0, and the quantity scale keeps what was read.
 */
#include "decode/transaction_scales.h"

#include <gtest/gtest.h>

namespace transrep::decode {
namespace {

TEST(TransactionScalesTest, MissingScalesOfSecurityTradesGetDefaults) {
  constexpr std::int32_t kNull = kNullLotOrScale;
  struct Case {
    std::uint32_t flags;
    TransactionScales read;
    bool replaced;
    TransactionScales used;
  };
  // A null lot, scale or co-scale under any of the first three flag values triggers replacement.
  // When every value is present nothing changes.
  for (const Case& c : {
           Case{0x4, {kNull, 4, 4, 0}, true, {1, 0, 0, 0}},
           Case{0x80000000, {10, kNull, 4, 3}, true, {1, 0, 0, 3}},
           Case{0x2000, {10, 4, kNull, 0}, true, {1, 0, 0, 0}},
           Case{0xa804a00c, {10, 4, 2, 0}, false, {10, 4, 2, 0}},
           // Other types keep what was read, the null marker included.
           Case{0x40, {kNull, kNull, kNull, 0}, false, {kNull, kNull, kNull, 0}},
       }) {
    TransactionScales scales = c.read;
    EXPECT_EQ(ReplaceMissingScales(c.flags, scales), c.replaced) << std::hex << c.flags;
    EXPECT_EQ(scales.lot, c.used.lot);
    EXPECT_EQ(scales.scale, c.used.scale);
    EXPECT_EQ(scales.coScale, c.used.coScale);
    EXPECT_EQ(scales.qtyScale, c.used.qtyScale);
  }
}

}  // namespace
}  // namespace transrep::decode
