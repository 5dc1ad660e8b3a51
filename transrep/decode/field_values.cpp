#include "field_values.h"

#include <cstdio>
#include <initializer_list>
#include <optional>

#include "compat/text1251.h"
#include "decode/field_text.h"
#include "decode/flag_masks.h"

namespace transrep::decode {

namespace {

using compat::EqualsNoCase;

// Puts the implied point before the last `decimals` characters. A text shorter
// than that, or a negative count, gets no point.
void PlacePoint(std::string& text, std::int32_t decimals) {
  if (decimals < 0 || static_cast<std::size_t>(decimals) > text.size()) return;
  text.insert(text.size() - static_cast<std::size_t>(decimals), 1, '.');
}

// A number with an optional leading minus and an implied point; without a
// count of decimals the digits stay an integer.
std::string SignedDecimal(std::string_view raw, std::optional<std::int32_t> decimals) {
  const bool negative = !raw.empty() && raw.front() == '-';
  std::string text(negative ? raw.substr(1) : raw);
  if (decimals) PlacePoint(text, *decimals);
  NormalizeDecimal(text);
  return negative ? "-" + text : text;
}

std::string FormatInteger(std::string_view raw, std::int32_t qtyScale, std::int32_t& scale) {
  std::string text(raw);
  if (qtyScale != 0) {
    scale = qtyScale;
    PlacePoint(text, qtyScale);
    NormalizeDecimal(text);
  } else {
    text.erase(0, text.find_first_not_of('0'));
  }
  return text;
}

std::string FormatFixedDecimal(std::string_view raw, std::int32_t defaultDecimals, std::int32_t qtyScale,
                               std::int32_t& scale) {
  scale = qtyScale != 0 ? qtyScale : defaultDecimals;
  return SignedDecimal(raw, scale);
}

bool NameIsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view candidate : names) {
    if (EqualsNoCase(name, candidate)) return true;
  }
  return false;
}

// The decimals of a price or amount, by the first rule that applies; none when
// no rule knows them.
std::optional<std::int32_t> PriceDecimals(const CFieldDescription& field, std::uint32_t descriptionFlags,
                                          std::int32_t& scale, std::int32_t coScale) {
  if (NameIsOneOf(field.name, {"STOP_CO_PRICE", "STOPPRICE2"})) return scale;
  if (NameIsOneOf(field.name, {"STOPPRICE"})) return coScale;
  if ((field.flags & kTransactionScaleFieldFlag) != 0) return scale;
  if ((descriptionFlags & kTransactionScaleFlags) != 0) {
    if (NameIsOneOf(field.name, {"ORDERVALUE", "REPOORDERVALUE", "REFUNDRATE"})) scale = 2;
    return scale;
  }
  if ((descriptionFlags & kVolumeFlag) != 0 && NameIsOneOf(field.name, {"VolumeMN", "VolumePL"})) {
    scale = 2;
    return scale;
  }
  return std::nullopt;
}

std::string FormatPrice(const CFieldDescription& field, std::string_view raw, std::uint32_t descriptionFlags,
                        std::int32_t& scale, std::int32_t coScale, std::int32_t qtyScale) {
  if (qtyScale != 0) scale = qtyScale;
  return SignedDecimal(raw, PriceDecimals(field, descriptionFlags, scale, coScale));
}

// A code that begins with a blank is looked up as it stands.
std::string FormatEnum(const CFieldDescription& field, std::string_view raw) {
  std::string_view key = raw.front() == ' ' ? raw : TrimBlanks(raw);
  auto found = field.enumMap.find(std::string(key));
  return found == field.enumMap.end() ? std::string() : found->second;
}

std::string FormatDate(std::string_view raw) {
  if (raw == "00000000") return "0";   // good till cancelled
  if (raw == "-0000001") return "-1";  // today
  std::string_view text = TrimBlanks(raw);
  if (text.find_first_not_of('0') == std::string_view::npos) return {};
  std::int32_t value = ReadLeadingInt(text);
  if (!IsPlausibleDate(value)) return std::string(text);
  // Written from the value that was checked, so zeros in front cannot shift the parts.
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", value / 10000, value / 100 % 100, value % 100);
  return date;
}

}  // namespace

std::string GetRawFieldValue(const CTransDescription& description, std::size_t fieldIndex, std::string_view record) {
  const CFieldDescription& field = description.fields.at(fieldIndex);
  if (field.size < 0 || std::uint64_t{field.offset} + static_cast<std::uint64_t>(field.size) > record.size()) return {};
  return std::string(record.substr(field.offset, static_cast<std::size_t>(field.size)));
}

std::string FormatFieldValue(const CTransDescription& description, std::size_t fieldIndex, std::string_view record,
                             std::uint32_t descriptionFlags, std::int32_t& scale, std::int32_t coScale,
                             std::int32_t qtyScale) {
  const CFieldDescription& field = description.fields.at(fieldIndex);
  const std::string raw = GetRawFieldValue(description, fieldIndex, record);
  if (raw.empty()) return {};
  switch (field.type) {
    case kIntegerField: return FormatInteger(raw, qtyScale, scale);
    case kDecimal2Field: return FormatFixedDecimal(raw, 2, qtyScale, scale);
    case kDecimal6Field: return FormatFixedDecimal(raw, 6, qtyScale, scale);
    case kPriceField: return FormatPrice(field, raw, descriptionFlags, scale, coScale, qtyScale);
    case kEnumField:
      if (field.enumCount != 0) return FormatEnum(field, raw);
      break;
    case kDateField: return FormatDate(raw);
  }
  return std::string(TrimBlanks(raw));
}

}  // namespace transrep::decode
