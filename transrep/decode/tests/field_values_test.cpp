/*
 * Checks how FormatFieldValue turns one field of a stored record into display text, and how
 * GetRawFieldValue cuts the field out of the record. Descriptions are built with the
 * MakeDescription and MakeField helpers. Each parameterized case describes a single field that
 * fills the whole record at offset 0, so the raw string is also the field. The cases cover
 * integer, decimal, price, enum, date and text types. Every case checks two things: the prepared
 * text, and the scale that FormatFieldValue leaves in its in-out argument.
 */
#include "decode/field_values.h"

#include <gtest/gtest.h>

#include <cctype>

#include "decode/transaction_scales.h"
#include "description_builder.h"

namespace transrep::decode {
namespace {

using decodetest::MakeDescription;
using decodetest::MakeField;

// Sizes 4, 10, 2 and 0 give offsets 0, 4, 14 and 16. The 16-character record therefore fills A, B
// and C exactly, and D, with size 0, yields an empty string.
TEST(RawFieldValueTest, CutsTheFieldAtItsOffset) {
  CTransDescription description =
      MakeDescription(0, {MakeField("A", 8, 4), MakeField("B", 8, 10), MakeField("C", 8, 2), MakeField("D", 8, 0)});
  const std::string record = "AAAABBBBBBBBBBCC";
  EXPECT_EQ(GetRawFieldValue(description, 0, record), "AAAA");
  EXPECT_EQ(GetRawFieldValue(description, 1, record), "BBBBBBBBBB");
  EXPECT_EQ(GetRawFieldValue(description, 2, record), "CC");
  EXPECT_EQ(GetRawFieldValue(description, 3, record), "");
  // A record that ends inside a field gives that field nothing.
  EXPECT_EQ(GetRawFieldValue(description, 2, "AAAABBBBBBBBBBC"), "");
  // B ends at character 14, inside the 15-character record, so it is still cut whole even though C
  // is not.
  EXPECT_EQ(GetRawFieldValue(description, 1, "AAAABBBBBBBBBBC"), "BBBBBBBBBB");
}

// PRICE is 10 characters long but the record has only 5. The result is empty, and the scale passed
// by reference keeps its value of 4.
TEST(RawFieldValueTest, AShortRecordLeavesTheScaleAsItWas) {
  CTransDescription description = MakeDescription(0x40, {MakeField("PRICE", 3, 10)});
  std::int32_t scale = 4;
  EXPECT_EQ(FormatFieldValue(description, 0, "00012", 0x40, scale, 4, 2), "");
  EXPECT_EQ(scale, 4);
}

// One row of the parameterized tables. descriptionFlags both builds the description and is passed
// as FormatFieldValue's own flags argument. scale, coScale and qtyScale are the call's scale
// arguments, and prepared is the expected text.
struct FormatCase {
  const char* label;
  std::int32_t type;
  const char* name;
  std::int32_t fieldFlags;
  std::uint32_t descriptionFlags;
  const char* raw;  // the whole record: the field fills it
  std::int32_t scale;
  std::int32_t coScale;
  std::int32_t qtyScale;
  const char* prepared;
  // The value FormatFieldValue leaves in its scale argument, e.g. 2 after a type 2 field or a
  // value-like price name, or the quantity scale when one is given.
  std::int32_t scaleAfter;
};

// Lets gtest print the case's label in failure messages and parameter listings.
std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << c.label; }

class FormatFieldValueTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatFieldValueTest, PreparesTheValue) {
  const FormatCase& c = GetParam();
  // The field's size is the raw length, so the field spans the whole record.
  CFieldDescription field = MakeField(c.name, c.type, static_cast<std::int32_t>(std::string(c.raw).size()), c.fieldFlags);
  // Only the enum type gets an enum count; the standalone enum test below shows that without a
  // count the code comes back as trimmed text. Every case carries the same B/S map.
  field.enumCount = c.type == kEnumField ? 2 : 0;
  field.enumMap = ParseEnumMap("B=Buy|S=Sell");
  CTransDescription description = MakeDescription(c.descriptionFlags, {field});
  std::int32_t scale = c.scale;
  EXPECT_EQ(FormatFieldValue(description, 0, c.raw, c.descriptionFlags, scale, c.coScale, c.qtyScale), c.prepared);
  EXPECT_EQ(scale, c.scaleAfter);
}

// "type 2 negative" names the test type_2_negative.
std::string CaseName(const testing::TestParamInfo<FormatCase>& info) {
  // Labels with blanks or punctuation are turned into valid gtest names.
  std::string name = info.param.label;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Description flags under which PRICE takes the transaction scale and value-like names take two
// decimals, as the price cases below expect.
constexpr std::uint32_t kPriceFlags = 0x20008044;
// kNull is the marker that a null LOT, SCALE or CO_SCALE column reads as.
constexpr std::int32_t kNull = kNullLotOrScale;

// Type 1 prints the integer without its leading zeros, and an all-zero value prints as empty. A
// quantity scale inserts the point: 0000012345 with qtyScale 2 gives 123.45 and sets the scale to
// 2, while zero gives 0.0. When there are fewer digits than decimals, as with 120 and qtyScale 5,
// the digits stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Integer, FormatFieldValueTest,
    testing::Values(FormatCase{"plain", 1, "QTY", 0, 0, "0000000100", 4, 4, 0, "100", 4},
                    FormatCase{"zero is empty", 1, "QTY", 0, 0, "0000000000", 4, 4, 0, "", 4},
                    FormatCase{"quantity scale", 1, "QTY", 0, 0, "0000012345", 4, 4, 2, "123.45", 2},
                    FormatCase{"quantity scale zero", 1, "QTY", 0, 0, "0000000000", 4, 4, 2, "0.0", 2},
                    FormatCase{"shorter than the scale", 1, "QTY", 0, 0, "120", 4, 4, 5, "120", 5}),
    CaseName);

// Type 2 has two decimals, unless a quantity scale overrides them (3 gives 12.345). Type 6 has six
// decimals with trailing zeros cut to one: 000001500000 is 1.500000, printed as 1.5. Characters
// that are not digits stay in place, and the point goes before the last two characters.
INSTANTIATE_TEST_SUITE_P(
    Decimal, FormatFieldValueTest,
    testing::Values(FormatCase{"type 2", 2, "V", 0, 0, "0000012345", 4, 4, 0, "123.45", 2},
                    FormatCase{"type 2 negative", 2, "V", 0, 0, "-000012345", 4, 4, 0, "-123.45", 2},
                    FormatCase{"type 2 zero", 2, "V", 0, 0, "0000000000", 4, 4, 0, "0.0", 2},
                    FormatCase{"type 2 quantity scale", 2, "V", 0, 0, "0000012345", 4, 4, 3, "12.345", 3},
                    FormatCase{"type 6", 6, "V", 0, 0, "000001500000", 4, 4, 0, "1.5", 6},
                    FormatCase{"type 6 negative", 6, "V", 0, 0, "-00001500000", 4, 4, 0, "-1.5", 6},
                    // No room for the point: the digits stay an integer, trailing zeros kept.
                    FormatCase{"type 6 shorter than its decimals", 6, "V", 0, 0, "50", 4, 4, 0, "50", 6},
                    FormatCase{"digits pass through", 2, "V", 0, 0, "  12 45", 4, 4, 0, "  12 .45", 2}),
    CaseName);

// Type 3 stores 1234500. With a scale of 4 this is 123.4500, printed as 123.45. ORDERVALUE,
// RepoOrderValue and refundrate (in any case) take two decimals, giving 12345.0 with scale 2, and
// so does a VolumeMN or VOLUMEPL field under flag 0x200. STOPPRICE takes the co-scale (2 gives
// 12345.0, 3 gives 1234.5), while STOP_CO_PRICE and stopprice2 follow the scale. A quantity scale
// comes before all of these. When no rule applies, or the scale is null or negative, the integer
// is printed without a point.
INSTANTIATE_TEST_SUITE_P(
    Price, FormatFieldValueTest,
    testing::Values(
        FormatCase{"transaction scale", 3, "PRICE", 0, kPriceFlags, "0001234500", 4, 4, 0, "123.45", 4},
        FormatCase{"order value", 3, "ORDERVALUE", 0, kPriceFlags, "0001234500", 4, 4, 0, "12345.0", 2},
        FormatCase{"repo order value", 3, "RepoOrderValue", 0, kPriceFlags, "0001234500", 4, 4, 0, "12345.0", 2},
        FormatCase{"refund rate", 3, "refundrate", 0, kPriceFlags, "0001234500", 4, 4, 0, "12345.0", 2},
        FormatCase{"negative price", 3, "PRICE", 0, kPriceFlags, "-001234500", 4, 4, 0, "-123.45", 4},
        FormatCase{"stop price by co-scale", 3, "STOPPRICE", 0, kPriceFlags, "0001234500", 4, 2, 0, "12345.0", 4},
        FormatCase{"stop price any case", 3, "StopPrice", 0, 0, "0001234500", 4, 3, 0, "1234.5", 4},
        FormatCase{"stop co-price", 3, "STOP_CO_PRICE", 0, 0, "0001234500", 4, 2, 0, "123.45", 4},
        FormatCase{"stop price 2", 3, "stopprice2", 0, 0, "0001234500", 3, 2, 0, "1234.5", 3},
        FormatCase{"field flag", 3, "P", 0x10000, 0, "0001234500", 3, 3, 0, "1234.5", 3},
        FormatCase{"volume", 3, "VolumeMN", 0, 0x200, "0001234500", 4, 4, 0, "12345.0", 2},
        FormatCase{"volume PL", 3, "VOLUMEPL", 0, 0x200, "0001234500", 4, 4, 0, "12345.0", 2},
        FormatCase{"quantity scale first", 3, "PRICE", 0, kPriceFlags, "0001234500", 4, 4, 3, "1234.5", 3},
        FormatCase{"scale 0", 3, "PRICE", 0, kPriceFlags, "0001234500", 0, 0, 0, "1234500.0", 0},
        // No rule knows the decimals: the stored integer, sign kept, leading zeros gone.
        FormatCase{"no rule", 3, "VolumePL", 0, 0, "0001234500", 4, 4, 0, "1234500", 4},
        FormatCase{"no rule negative", 3, "AMOUNT", 0, 0, "-001234500", 4, 4, 0, "-1234500", 4},
        FormatCase{"no rule zero", 3, "AMOUNT", 0, 0, "0000000000", 4, 4, 0, "0", 4},
        FormatCase{"no rule quantity scale", 3, "AMOUNT", 0, 0, "0001234500", 4, 4, 2, "1234500", 2},
        // A null scale of a type whose scales are not replaced names no decimals either.
        FormatCase{"null scale", 3, "PRICE", 0, 0x40, "0001234500", kNull, kNull, 0, "1234500", kNull},
        FormatCase{"negative scale", 3, "PRICE", 0, 0x40, "0001234500", -2, -2, 0, "1234500", -2}),
    CaseName);

// An enum code loses only its trailing blanks, so " S" and unknown codes give empty text. A date
// in YYYYMMDD form gains dashes. 0 and -1 pass through as they are. Years before 2001 and month 13
// stay as raw digits. Blanks, or zeros in a wider field, give empty text. Surrounding blanks and a
// leading zero are dropped before the date is read. Text is trimmed at both ends.
INSTANTIATE_TEST_SUITE_P(
    EnumDateText, FormatFieldValueTest,
    testing::Values(FormatCase{"enum", 4, "DIR", 0, 0, "B", 4, 4, 0, "Buy", 4},
                    FormatCase{"enum trailing blank", 4, "DIR", 0, 0, "S ", 4, 4, 0, "Sell", 4},
                    FormatCase{"enum leading blank", 4, "DIR", 0, 0, " S", 4, 4, 0, "", 4},
                    FormatCase{"enum unknown", 4, "DIR", 0, 0, "X", 4, 4, 0, "", 4},
                    FormatCase{"date", 5, "EXPIRY", 0, 0, "20240115", 4, 4, 0, "2024-01-15", 4},
                    FormatCase{"good till cancelled", 5, "EXPIRY", 0, 0, "00000000", 4, 4, 0, "0", 4},
                    FormatCase{"today", 5, "EXPIRY", 0, 0, "-0000001", 4, 4, 0, "-1", 4},
                    FormatCase{"before 2001", 5, "EXPIRY", 0, 0, "19991231", 4, 4, 0, "19991231", 4},
                    FormatCase{"blank date", 5, "EXPIRY", 0, 0, "        ", 4, 4, 0, "", 4},
                    FormatCase{"zeros in a wider field", 5, "EXPIRY", 0, 0, "0000000000", 4, 4, 0, "", 4},
                    FormatCase{"padded date", 5, "EXPIRY", 0, 0, " 20240115 ", 4, 4, 0, "2024-01-15", 4},
                    FormatCase{"zero-padded date", 5, "EXPIRY", 0, 0, "020240115", 4, 4, 0, "2024-01-15", 4},
                    FormatCase{"month 13", 5, "EXPIRY", 0, 0, "20241315", 4, 4, 0, "20241315", 4},
                    FormatCase{"text", 8, "COMMENT", 0, 0, "  a b  ", 4, 4, 0, "a b", 4}),
    CaseName);

// The map knows B, but with an enum count of 0 the field is treated as text: " B " is only
// trimmed, to B, and is not looked up.
TEST(FormatFieldValueEnumTest, WithoutEnumCountTheCodeIsText) {
  CFieldDescription field = MakeField("DIR", kEnumField, 3);
  field.enumMap = ParseEnumMap("B=Buy");
  CTransDescription description = MakeDescription(0, {field});
  std::int32_t scale = 0;
  EXPECT_EQ(FormatFieldValue(description, 0, " B ", 0, scale, 0, 0), "B");
}

}  // namespace
}  // namespace transrep::decode
