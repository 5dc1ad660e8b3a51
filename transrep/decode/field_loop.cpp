/*
 * Decodes a stored record field by field, in description order. For each field it takes the raw
 * text, works out the quantity scale and which scale STOPPRICE uses, and formats the prepared
 * value, which also reports the decimals it was given. A STOPORDERTYPE value, once read, steers
 * every later field, so field order matters.
 */
#include "field_loop.h"

#include "decode/field_text.h"
#include "decode/field_values.h"
#include "decode/flag_masks.h"
#include "decode/quantity_scale.h"

namespace transrep::decode {

namespace {

// The STOPORDERTYPE value that makes STOPPRICE take the co-scale.
constexpr std::int32_t kStopOrderByCoPrice = 2;

const char* DateTypeOf(const std::string& prepared) {
  if (prepared.empty()) return "default";
  // Follows FormatDate's outputs: "-1" for today, "0" for good till cancelled, empty for no date.
  if (prepared == "-1") return "today";
  if (prepared == "0") return "GTC";
  return "date";
}

}  // namespace

std::vector<DecodedField> DecodeFields(const CTransDescription& description, const CClassData& classData,
                                       std::string_view record, const TransactionScales& scales) {
  std::vector<DecodedField> decoded;
  decoded.reserve(description.fields.size());
  std::int32_t stopOrderType = 0;
  for (std::size_t k = 0; k < description.fields.size(); ++k) {
    const CFieldDescription& field = description.fields[k];
    DecodedField value;
    value.raw = GetRawFieldValue(description, k, record);
    if (field.name == "STOPORDERTYPE") stopOrderType = ReadLeadingInt(value.raw);
    const std::int32_t qtyScale = QuantityScale(description, classData, k, record, scales.qtyScale);
    // Fields before STOPORDERTYPE see 0 and take the price scale.
    const std::int32_t coScale = stopOrderType == kStopOrderByCoPrice ? scales.coScale : scales.scale;
    // Reset for each field, because formatting overwrites it with the decimals it used.
    value.scale = scales.scale;
    value.prepared = FormatFieldValue(description, k, record, description.flags, value.scale, coScale, qtyScale);
    if (field.type == kDateField) value.dateType = DateTypeOf(value.prepared);
    // Only SECCODE, and only in types with a security-trade flag, carries the lot.
    if (field.name == "SECCODE" && (description.flags & kSecurityTradeFlags) != 0) value.lot = scales.lot;
    decoded.push_back(std::move(value));
  }
  return decoded;
}

}  // namespace transrep::decode
