/*
 * Runs DecodeFields over a seven-field stop-order description and compares, for each field, the
 * raw text, the prepared text, the scale, the date type and the lot. The cases cover the stop
 * order type choosing how later stop prices are placed, a record cut short, scales replaced when
 * missing, and which description flags give SECCODE the lot.
 */
#include "decode/field_loop.h"

#include <gtest/gtest.h>

#include "description_builder.h"

namespace transrep::decode {
namespace {

using decodetest::MakeDescription;
using decodetest::MakeField;

// A stop order of a class of type 7: STOPPRICE before and after STOPORDERTYPE.
CTransDescription StopOrder() {
  // The field sizes are 4, 6, 1, 6, 4, 8 and 5, so a full record has 34 characters. Only QTY has
  // flags.
  return MakeDescription(0x4, {MakeField("SECCODE", 8, 4), MakeField("STOPPRICE", 3, 6),
                               MakeField("STOPORDERTYPE", 1, 1), MakeField("STOPPRICE", 3, 6),
                               MakeField("QTY", 1, 4, 0x20000), MakeField("EXPIRY", 5, 8), MakeField("TAIL", 8, 5)});
}

CClassData Class7() {
  // Type 7 with special-behavior bit 1 is the class test QuantityScale applies to quantity fields.
  CClassData classData;
  classData.type = 7;
  classData.specialBehavior = 1;
  return classData;
}

struct Expected {
  const char* raw;
  const char* prepared;
  std::int32_t scale;
  const char* dateType;
  std::int32_t lot;
};

void ExpectFields(const std::vector<DecodedField>& fields, const std::vector<Expected>& expected) {
  ASSERT_EQ(fields.size(), expected.size());
  for (size_t k = 0; k < fields.size(); ++k) {
    EXPECT_EQ(fields[k].raw, expected[k].raw) << "field " << k;
    EXPECT_EQ(fields[k].prepared, expected[k].prepared) << "field " << k;
    EXPECT_EQ(fields[k].scale, expected[k].scale) << "field " << k;
    EXPECT_EQ(fields[k].dateType, expected[k].dateType) << "field " << k;
    EXPECT_EQ(fields[k].lot, expected[k].lot) << "field " << k;
  }
}

TEST(DecodeFieldsTest, StopOrderType2PlacesLaterStopPricesByTheCoScale) {
  // The record ends before TAIL.
  std::vector<DecodedField> fields =
      DecodeFields(StopOrder(), Class7(), "SBER01234520123450150-0000001", TransactionScales{10, 4, 2, 0});
  ExpectFields(fields, {{"SBER", "SBER", 4, "", 10},
                        {"012345", "1.2345", 4, "", 0},
                        {"2", "2", 4, "", 0},
                        {"012345", "123.45", 4, "", 0},
                        {"0150", "1.5", 2, "", 0},
                        {"-0000001", "-1", 4, "today", 0},
                        {"", "", 4, "", 0}});
}

TEST(DecodeFieldsTest, OtherStopOrderTypesUseTheScale) {
  for (const char* type : {"0", "1", "3", " ", "x"}) {
    // After the type come the second stop price "012345", QTY "0150", EXPIRY "00000000" and TAIL "
    // 1234". The expiry of zeros gives "0" and "GTC", and TAIL loses its blank.
    std::string record = std::string("SBER012345") + type + "012345015000000000 1234";
    std::vector<DecodedField> fields = DecodeFields(StopOrder(), Class7(), record, TransactionScales{10, 4, 2, 0});
    EXPECT_EQ(fields[3].prepared, "1.2345") << type;
    EXPECT_EQ(fields[5].prepared, "0") << type;
    EXPECT_EQ(fields[5].dateType, "GTC") << type;
    EXPECT_EQ(fields[6].prepared, "1234") << type;
  }
}

TEST(DecodeFieldsTest, DamagedScalesAndEmptyDates) {
  TransactionScales scales{kNullLotOrScale, 4, 2, 0};
  // With a missing lot and a class of no type, every scale comes out 0 and the lot 1. The stop
  // prices become "12345.0" while QTY stays "150". The 7 characters left for the 8-character
  // EXPIRY count as no value, giving date type "default".
  ASSERT_TRUE(ReplaceMissingScales(StopOrder().flags, scales));
  CClassData plainClass;
  std::vector<DecodedField> fields = DecodeFields(StopOrder(), plainClass, "SBER012345201234501502024011", scales);
  ExpectFields(fields, {{"SBER", "SBER", 0, "", 1},
                        {"012345", "12345.0", 0, "", 0},
                        {"2", "2", 0, "", 0},
                        {"012345", "12345.0", 0, "", 0},
                        {"0150", "150", 0, "", 0},
                        {"", "", 0, "default", 0},
                        {"", "", 0, "", 0}});
}

TEST(DecodeFieldsTest, TheLotGoesOnlyToSecCodeOfSecurityTrades) {
  CTransDescription description = StopOrder();
  // Flags 0x40 instead of 0x4 give SECCODE no lot, even from a record that holds only the code.
  description.flags = 0x40;
  std::vector<DecodedField> fields = DecodeFields(description, Class7(), "SBER", TransactionScales{10, 4, 2, 0});
  EXPECT_EQ(fields[0].lot, 0);
}

}  // namespace
}  // namespace transrep::decode
