/*
 * Finds the text of a named field in a stored record. FindCode walks the description's fields in
 * order and adds up their sizes to get each field's offset. It skips optional fields unless the
 * type allows them and the record has exactly the full length. It returns the blank-trimmed text
 * of the first field whose name matches. The two public functions differ only in the match:
 * SECCODE in any case, CO_SECCODE exactly.
 */
#include "security_codes.h"

#include <cstdint>
#include <functional>

#include "compat/text1251.h"
#include "decode/field_text.h"
#include "decode/flag_masks.h"

namespace transrep::decode {

namespace {

using NameMatch = std::function<bool(const std::string&)>;

std::string FindCode(const CTransDescription& description, std::string_view record, const NameMatch& isCodeField) {
  // Types without the security-code flags are never searched.
  if ((description.flags & kSecurityCodeFlags) == 0) return {};
  const bool optionalFieldsPresent =
      (description.flags & kOptionalFieldsFlag) != 0 && record.size() == description.totalLength;
  std::uint64_t position = 0;
  for (const CFieldDescription& field : description.fields) {
    // Skipped optional fields take no room, so the fields after them move forward.
    if ((field.flags & kOptionalFieldFlags) != 0 && !optionalFieldsPresent) continue;
    // A start past the record end gives empty text. A start exactly at the end also gives empty
    // text, through substr.
    if (position > record.size()) return {};
    if (isCodeField(field.name)) {
      // A negative size counts as 0. substr cuts at the record end, so a field that is cut short
      // yields only its leading part.
      std::size_t size = field.size > 0 ? static_cast<std::size_t>(field.size) : 0;
      return std::string(TrimBlanks(record.substr(static_cast<std::size_t>(position), size)));
    }
    position += field.size > 0 ? static_cast<std::uint64_t>(field.size) : 0;
  }
  return {};
}

}  // namespace

std::string FindSecCode(const CTransDescription& description, std::string_view record) {
  return FindCode(description, record, [](const std::string& name) { return compat::EqualsNoCase(name, "SECCODE"); });
}

std::string FindCoSecCode(const CTransDescription& description, std::string_view record) {
  return FindCode(description, record, [](const std::string& name) { return name == "CO_SECCODE"; });
}

}  // namespace transrep::decode
