/*
 * Checks ScaleByFieldInfo, which maps a field's info code to a number of decimals and for code 592
 * reads that number from another field of the record. It also checks QuantityScale, which chooses
 * a field's decimals from several inputs: the transaction's quantity scale, the class type and its
 * special behavior bits, the description flags, and the field's flag and info code.
 */
#include "decode/quantity_scale.h"

#include <gtest/gtest.h>

#include "description_builder.h"

namespace transrep::decode {
namespace {

using decodetest::MakeDescription;
using decodetest::MakeField;

TEST(ScaleByFieldInfoTest, FixedCodes) {
  CTransDescription description = MakeDescription(0, {});
  // The listed codes give two decimals and 661 gives six. Any other code, including a missing one,
  // gives 0.
  for (std::int32_t info : {13, 300, 423, 580, 605, 650, 651, 652, 654}) {
    EXPECT_EQ(ScaleByFieldInfo(description, "", info), 2) << info;
  }
  EXPECT_EQ(ScaleByFieldInfo(description, "", 661), 6);
  for (std::int32_t info : {0, 1, 595, 653, 660}) EXPECT_EQ(ScaleByFieldInfo(description, "", info), 0) << info;
  EXPECT_EQ(ScaleByFieldInfo(description, "", std::nullopt), 0);
}

// PRICE occupies characters 0 to 5, DECIMALS 6 to 8 and OTHER 9 to 11. For code 592 the decimals
// come from the first field with info 595: 003 gives 3 and 000 gives 0, while a negative value, a
// record too short to hold the field, or no such field all give 0.
TEST(ScaleByFieldInfoTest, Code592TakesTheScaleFromTheField595) {
  CTransDescription description =
      MakeDescription(0, {MakeField("PRICE", 3, 6, 0, 592), MakeField("DECIMALS", 1, 3, 0, 595),
                          MakeField("OTHER", 1, 3, 0, 595)});
  struct Case {
    const char* record;
    std::int32_t scale;
  };
  for (const Case& c : {Case{"000100003009", 3}, Case{"000100000009", 0}, Case{"000100-02009", 0},
                        Case{"0001000", 0}}) {
    EXPECT_EQ(ScaleByFieldInfo(description, c.record, 592), c.scale) << c.record;
  }
  CTransDescription without595 = MakeDescription(0, {MakeField("PRICE", 3, 6, 0, 592)});
  EXPECT_EQ(ScaleByFieldInfo(without595, "000100", 592), 0);
}

// QTY and N carry the quantity flag 0x20000 and PRICE does not. In class 7 with bit 0 of the
// special behavior set, under description flags 0x8 or 0x20000000, the flagged fields get 2 and
// PRICE gets 0. A nonzero transaction quantity scale replaces that 2. In class 12 every field
// follows its info code (13 gives 2, 661 gives 6, none gives 0), even when a quantity scale of 3
// is given.
TEST(QuantityScaleTest, ByClassTransactionAndFieldInfo) {
  constexpr std::int32_t kQuantity = 0x20000;
  CTransDescription description = MakeDescription(
      0x8, {MakeField("QTY", 1, 4, kQuantity, 13), MakeField("PRICE", 3, 4, 0, 661), MakeField("N", 1, 4, kQuantity)});
  struct Case {
    const char* label;
    std::uint32_t flags;
    std::int32_t classType;
    std::int64_t specialBehavior;
    std::int32_t qtyScale;
    std::int32_t qty, price, unmarked;  // the scale of each field
  };
  for (const Case& c : {
           Case{"class 7 with bit 0", 0x8, 7, 1, 0, 2, 0, 2},
           Case{"class 7 with bit 0 among others", 0x20000000, 7, 0x101, 0, 2, 0, 2},
           Case{"class 7 without bit 0", 0x8, 7, 2, 0, 0, 0, 0},
           Case{"class 7, other flags", 0x40, 7, 1, 0, 0, 0, 0},
           Case{"transaction scale wins over class 7", 0x8, 7, 1, 4, 4, 0, 4},
           Case{"transaction scale", 0, 3, 0, 3, 3, 0, 3},
           Case{"class 12 by info", 0x8, 12, 1, 3, 2, 6, 0},
       }) {
    // The same description is reused for every case, with only its flags replaced.
    description.flags = c.flags;
    CClassData classData;
    classData.type = c.classType;
    classData.specialBehavior = c.specialBehavior;
    EXPECT_EQ(QuantityScale(description, classData, 0, "", c.qtyScale), c.qty) << c.label;
    EXPECT_EQ(QuantityScale(description, classData, 1, "", c.qtyScale), c.price) << c.label;
    EXPECT_EQ(QuantityScale(description, classData, 2, "", c.qtyScale), c.unmarked) << c.label;
  }
}

}  // namespace
}  // namespace transrep::decode
