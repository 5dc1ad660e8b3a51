// The fields of a stored record: the raw text of each field, and its prepared
// form with the decimal point in place, dates as year-month-day and
// enumeration codes replaced by their texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decode/trans_description.h"

namespace transrep::decode {

// Field type codes (FIELD_TYPE); any other code is plain text.
enum FieldType : std::int32_t {
  kIntegerField = 1,  // optionally scaled by the quantity scale
  kDecimal2Field = 2,  // 2 decimals unless the quantity scale says otherwise
  kPriceField = 3,  // decimals chosen by name and flags
  kEnumField = 4,
  kDateField = 5,  // YYYYMMDD, "00000000" good till cancelled, "-0000001" today
  kDecimal6Field = 6,  // 6 decimals unless the quantity scale says otherwise
};

// The field's characters in the record; empty when the record ends before the field does.
std::string GetRawFieldValue(const CTransDescription& description, std::size_t fieldIndex, std::string_view record);

// The field's prepared value. scale enters as the transaction's price scale and
// leaves as the decimals the value was given (the field's Scale); coScale
// places the point of STOPPRICE; qtyScale, when not 0, is the quantity scale.
// An empty raw value gives an empty text and leaves scale unchanged.
std::string FormatFieldValue(const CTransDescription& description, std::size_t fieldIndex, std::string_view record,
                             std::uint32_t descriptionFlags, std::int32_t& scale, std::int32_t coScale,
                             std::int32_t qtyScale);

}  // namespace transrep::decode
