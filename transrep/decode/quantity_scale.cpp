/*
 * Picks how many decimals a field's quantity gets, in three steps where each later step overrides
 * the earlier one. First, a scale of 2 applies to quantity fields in classes of type 7 whose
 * special behavior has bit 1 set, when the description carries the type-7 quantity flags. Second,
 * a nonzero transaction quantity scale replaces that for quantity fields. Third, in classes of
 * type 12, ScaleByFieldInfo decides by the field's info code, whatever the earlier steps chose.
 * For info code 592 the scale is read from the record's own field with code 595.
 */
#include "quantity_scale.h"

#include <algorithm>

#include "decode/field_text.h"
#include "decode/field_values.h"
#include "decode/flag_masks.h"

namespace transrep::decode {

namespace {

constexpr std::int32_t kClassWithQuantityDecimals = 7;
constexpr std::int32_t kClassWithScalesByInfo = 12;
constexpr std::int32_t kScaleInAnotherField = 592;
constexpr std::int32_t kScaleField = 595;

// The value of the record's field that holds the quantity scale.
std::int32_t ScaleFromScaleField(const CTransDescription& description, std::string_view record) {
  // Only the first field with info 595 counts, and a description without one gives scale 0.
  auto found = std::find_if(description.fields.begin(), description.fields.end(),
                            [](const CFieldDescription& field) { return field.info == kScaleField; });
  if (found == description.fields.end()) return 0;
  std::int32_t scale = 0;
  // The field's value is formatted from the record as text, with every scale argument zero, so
  // that its leading integer can be read.
  std::string value = FormatFieldValue(description, static_cast<std::size_t>(found - description.fields.begin()),
                                       record, 0, scale, 0, 0);
  // Negative or unreadable text gives 0. For example, "3" gives 3 and "-1" gives 0.
  return std::max(ReadLeadingInt(value), 0);
}

}  // namespace

std::int32_t ScaleByFieldInfo(const CTransDescription& description, std::string_view record,
                              std::optional<std::int32_t> fieldInfo) {
  // A field without an info code gets no scale.
  if (!fieldInfo) return 0;
  switch (*fieldInfo) {
    case 13: case 300: case 423: case 580: case 605: case 650: case 651: case 652: case 654: return 2;
    case 661: return 6;
    // Only this code reaches into the record. The other listed codes give fixed scales.
    case kScaleInAnotherField: return ScaleFromScaleField(description, record);
  }
  return 0;
}

std::int32_t QuantityScale(const CTransDescription& description, const CClassData& classData,
                           std::size_t fieldIndex, std::string_view record, std::int32_t transactionQtyScale) {
  const CFieldDescription& field = description.fields.at(fieldIndex);
  const bool isQuantity = (field.flags & kQuantityFieldFlag) != 0;
  std::int32_t scale = 0;
  if ((description.flags & kClassType7QuantityFlags) != 0 && classData.type == kClassWithQuantityDecimals &&
      (classData.specialBehavior & 1) != 0 && isQuantity) {
    scale = 2;
  }
  // For example, with transaction scale 4, a quantity field gets 4 even where the type-7 rule
  // chose 2.
  if (transactionQtyScale != 0 && isQuantity) scale = transactionQtyScale;
  // In class type 12 this replaces both earlier steps, even with 0 when the info code is not
  // listed.
  if (classData.type == kClassWithScalesByInfo) scale = ScaleByFieldInfo(description, record, field.info);
  return scale;
}

}  // namespace transrep::decode
