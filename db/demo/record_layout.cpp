/*
 * Turns a map of named field values into the fixed-width record that a transaction description
 * defines. BuildRecord walks the description's fields in order, looks up each one by name and
 * hands it to FormatField. FormatField picks the form from the value's variant alternative: a
 * Decimal is rescaled to the field's implied decimals and zero-padded, a date goes through its
 * special codes, and a string is cut or blank-padded. Implied decimals are either fixed by the
 * field spec or read from the transaction's RecordScales.
 */
#include "record_layout.h"

#include <stdexcept>

namespace demo {
namespace {

// Plain repeated multiplication. An exponent of zero or below gives 1.
std::int64_t PowerOfTen(int exponent) {
  std::int64_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= 10;
  return result;
}

// Moves the value to `decimals` digits after the point, dropping digits beyond them.
std::int64_t Rescale(const Decimal& value, int decimals) {
  // Example: 123.45 (units 12345, decimals 2) into a field with 4 decimals gives 12345 * 100 =
  // 1234500. Into 0 decimals it gives 12345 / 100 = 123. Integer division truncates toward zero,
  // so a negative value loses its extra digits toward zero as well.
  if (decimals >= value.decimals) return value.units * PowerOfTen(decimals - value.decimals);
  return value.units / PowerOfTen(value.decimals - decimals);
}

std::string ZeroPadded(const FieldSpec& field, std::int64_t units) {
  const bool negative = units < 0;
  std::string digits = std::to_string(negative ? -units : units);
  // A minus sign takes one of the field's characters, so a negative number gets one digit less.
  // Example: -42 in a field of size 6 gives width 5 and "-00042".
  const std::size_t width = static_cast<std::size_t>(field.size) - (negative ? 1 : 0);
  // The check runs before padding, so width - digits.size() below is never negative.
  if (digits.size() > width) throw std::length_error("value " + std::to_string(units) + " does not fit " + field.name);
  return (negative ? "-" : "") + std::string(width - digits.size(), '0') + digits;
}

std::string Padded(const FieldSpec& field, const std::string& text) {
  // Longer text is cut at the field size and shorter text is filled with blanks, so the result is
  // always field.size characters.
  std::string out = text.substr(0, static_cast<std::size_t>(field.size));
  out.resize(static_cast<std::size_t>(field.size), ' ');
  return out;
}

std::string FormatDateField(const FieldSpec& field, const DateValue& value) {
  switch (value.kind) {
    case DateValue::Kind::kDate:
      return ZeroPadded(field, value.date);
    case DateValue::Kind::kGoodTillCancelled:
      // Fixed eight-character codes, whereas a kDate is zero-padded to the field's size.
      return "00000000";
    case DateValue::Kind::kToday:
      return "-0000001";
    case DateValue::Kind::kDefault:
      break;
  }
  // kDefault falls out of the switch to an all-blank field.
  return std::string(static_cast<std::size_t>(field.size), ' ');
}

bool IsNumeric(const FieldSpec& field) {
  return field.type == kTypeInteger || field.type == kTypeDecimal2 || field.type == kTypePrice ||
         field.type == kTypeDecimal6;
}

int ImpliedDecimals(Decimals source, const RecordScales& scales) {
  switch (source) {
    case Decimals::kNone:
      return 0;
    case Decimals::kPriceScale:
      return scales.price;
    case Decimals::kStopPriceScale:
      return scales.stopPrice;
    case Decimals::kTwo:
      return 2;
    case Decimals::kSix:
      return 6;
    case Decimals::kQuantity:
      return scales.quantity;
  }
  return 0;
}

}  // namespace

std::string FormatField(const FieldSpec& field, const FieldValue* value, const RecordScales& scales) {
  if (value == nullptr) {
    // A missing value still takes its full width, zeros when numeric and blanks otherwise, so the
    // fields after it keep their offsets.
    return IsNumeric(field) ? ZeroPadded(field, 0) : Padded(field, "");
  }
  if (const auto* number = std::get_if<Decimal>(value)) {
    return ZeroPadded(field, Rescale(*number, ImpliedDecimals(field.decimals, scales)));
  }
  if (const auto* date = std::get_if<DateValue>(value)) return FormatDateField(field, *date);
  // Any value that is neither a Decimal nor a DateValue is the string alternative.
  return Padded(field, std::get<std::string>(*value));
}

std::string BuildRecord(const TransDescription& description, const FieldValues& values, const RecordScales& scales) {
  std::string record;
  record.reserve(static_cast<std::size_t>(description.TotalLength()));
  for (const FieldSpec& field : description.fields) {
    // Values are found by the field's name, so entries whose names the description lacks never
    // reach the record.
    auto found = values.find(field.name);
    record += FormatField(field, found == values.end() ? nullptr : &found->second, scales);
  }
  return record;
}

}  // namespace demo
