// Small transaction descriptions for the decoding tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decode/trans_description.h"

namespace decodetest {

inline transrep::decode::CFieldDescription MakeField(std::string name, std::int32_t type, std::int32_t size,
                                                     std::int32_t flags = 0,
                                                     std::optional<std::int32_t> info = std::nullopt) {
  transrep::decode::CFieldDescription field;
  field.name = std::move(name);
  field.type = type;
  field.size = size;
  field.flags = flags;
  field.info = info;
  return field;
}

// The fields follow each other in the record in the given order.
inline transrep::decode::CTransDescription MakeDescription(std::uint32_t flags,
                                                           std::vector<transrep::decode::CFieldDescription> fields) {
  transrep::decode::CTransDescription description;
  description.flags = flags;
  for (auto& field : fields) transrep::decode::AppendField(description, std::move(field));
  return description;
}

}  // namespace decodetest
