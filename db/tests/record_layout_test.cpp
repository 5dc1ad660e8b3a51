/*
 * Checks how FormatField turns one value into a field of exactly its declared width. Text is
 * padded or cut, decimals are rescaled to the field's scale and zero-filled, and dates have
 * special forms. A missing value becomes blanks or zeros, and a number that does not fit throws
 * std::length_error. The last test builds every record described for generated reference data and
 * compares each record's length with its description's total.
 */
#include "record_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "reference_data.h"

namespace demo {
namespace {

// Every field built here has the fixed name "F"; decimals default to kNone.
FieldSpec Field(int type, int size, Decimals decimals = Decimals::kNone) {
  FieldSpec field;
  field.name = "F";
  field.type = type;
  field.size = size;
  field.decimals = decimals;
  return field;
}

TEST(RecordLayout, FieldsTakeExactlyTheirSize) {
  // The price cases show the first two scales in use. 123.45 as Decimal{12345, 2} is written 12345
  // at scale 2, and 1234500 at the stop price scale of 4.
  const RecordScales scales{2, 4, 2};
  struct Case {
    const char* name;
    FieldSpec field;
    FieldValue value;
    const char* expected;
  };
  // Digits beyond the scale are cut, not rounded: 12.3456 at two decimals gives 1234, not 1235. A
  // negative value puts its minus in the first place: -1.5 at six decimals gives "-001500000".
  const Case cases[] = {
      {"text padded", Field(kTypeText, 6), std::string("SBER"), "SBER  "},
      {"text cut", Field(kTypeText, 3), std::string("SBERP"), "SBE"},
      {"enum code", Field(kTypeEnum, 1), std::string("B"), "B"},
      {"price at the transaction's scale", Field(kTypePrice, 10, Decimals::kPriceScale), Decimal{12345, 2},
       "0000012345"},
      {"price moved to the stop price scale", Field(kTypePrice, 10, Decimals::kStopPriceScale), Decimal{12345, 2},
       "0001234500"},
      {"digits beyond the scale dropped", Field(kTypePrice, 8, Decimals::kTwo), Decimal{123456, 4}, "00001234"},
      {"negative with a leading minus", Field(kTypeDecimal6, 10, Decimals::kSix), Decimal{-15, 1}, "-001500000"},
      {"quantity in hundredths", Field(kTypeInteger, 6, Decimals::kQuantity), Decimal{7, 0}, "000700"},
      {"date", Field(kTypeDate, 8), DateValue{DateValue::Kind::kDate, 20240115}, "20240115"},
      {"good till cancelled", Field(kTypeDate, 8), DateValue{DateValue::Kind::kGoodTillCancelled, 0}, "00000000"},
      {"today", Field(kTypeDate, 8), DateValue{DateValue::Kind::kToday, 0}, "-0000001"},
      {"default date", Field(kTypeDate, 8), DateValue{DateValue::Kind::kDefault, 0}, "        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatField(c.field, &c.value, scales), c.expected);
  }
}

TEST(RecordLayout, MissingValuesAreBlankOrZero) {
  // With no value, a text field is all blanks and a numeric field is all zeros.
  EXPECT_EQ(FormatField(Field(kTypeText, 4), nullptr, {}), "    ");
  EXPECT_EQ(FormatField(Field(kTypePrice, 4, Decimals::kTwo), nullptr, {}), "0000");
}

TEST(RecordLayout, ANumberThatDoesNotFitIsAnError) {
  // -12345 needs six characters once its minus is counted, one more than the field's five.
  const FieldValue value = Decimal{-12345, 0};
  EXPECT_THROW(FormatField(Field(kTypeInteger, 5), &value, {}), std::length_error);
}

TEST(RecordLayout, EveryDescribedRecordHasItsTotalLength) {
  const ReferenceData reference = MakeReferenceData(20240311, 2);
  const Descriptions descriptions(reference);
  bool longRecordSeen = false;
  for (const auto& [key, description] : descriptions.All()) {
    SCOPED_TRACE(description.transType);
    // Each record gets only a SECCODE value, so every other field is filled by its missing-value
    // rule.
    const std::string record = BuildRecord(description, {{"SECCODE", std::string("SBER")}}, {2, 2, 0});
    EXPECT_EQ(static_cast<int>(record.size()), description.TotalLength());
    // At least one described record must be longer than 1000 characters, the case the failure
    // message ties to continuing in TRANS_DATA.
    longRecordSeen = longRecordSeen || record.size() > 1000;
  }
  EXPECT_TRUE(longRecordSeen) << "one type must continue in TRANS_DATA";
}

}  // namespace
}  // namespace demo
