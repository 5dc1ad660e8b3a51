// How many decimals a field's quantity has: by class, by the transaction's
// quantity scale, or, in classes of type 12, by the field's info code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "decode/reference_lookups.h"
#include "decode/trans_description.h"

namespace transrep::decode {

// The quantity scale of a class-12 field by its info code (FIELD_INFO); for
// code 592 the record's field with code 595 holds it. 0 when none applies.
std::int32_t ScaleByFieldInfo(const CTransDescription& description, std::string_view record,
                              std::optional<std::int32_t> fieldInfo);

// The quantity scale handed to FormatFieldValue for the field; 0 for none.
std::int32_t QuantityScale(const CTransDescription& description, const CClassData& classData,
                           std::size_t fieldIndex, std::string_view record, std::int32_t transactionQtyScale);

}  // namespace transrep::decode
