// The stored record of a transaction: the fields of its description one after
// another, each exactly its size in characters, numbers as zero-padded digits
// with implied decimals, dates as eight digits.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "descriptions.h"

namespace demo {

// A number with `decimals` digits after the point: units 12345 with 2 decimals is 123.45.
struct Decimal {
  std::int64_t units = 0;
  int decimals = 0;
};

// The special values of a date field besides a date.
struct DateValue {
  enum class Kind { kDate, kGoodTillCancelled, kToday, kDefault };
  Kind kind = Kind::kDefault;
  int date = 0;  // YYYYMMDD, for kDate
};

using FieldValue = std::variant<std::string, Decimal, DateValue>;
using FieldValues = std::map<std::string, FieldValue>;

// The scales of one transaction that decide the implied decimals of its fields.
struct RecordScales {
  int price = 0;
  int stopPrice = 0;
  int quantity = 0;
};

// One field, exactly `field.size` characters: text and enumeration codes left-aligned and
// padded with blanks, numbers right-aligned with zeros (a minus first when negative), dates
// as YYYYMMDD, "00000000" (good till cancelled), "-0000001" (today) or blanks (default).
// A field with no value is blank, or all zeros when numeric. Throws std::length_error when
// a number does not fit.
std::string FormatField(const FieldSpec& field, const FieldValue* value, const RecordScales& scales);

std::string BuildRecord(const TransDescription& description, const FieldValues& values, const RecordScales& scales);

}  // namespace demo
