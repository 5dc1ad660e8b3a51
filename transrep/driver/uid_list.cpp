/*
 * Checks user identifiers and joins the accepted ones into a comma list.
 */
#include "driver/uid_list.h"

#include <charconv>
#include <cstdint>

#include "driver/split_list.h"

bool IsValidUid(std::string_view item) {
  // The digit check comes first because from_chars alone accepts a leading minus. "2147483648"
  // passes it, but from_chars then reports it out of range.
  if (item.empty() || item.find_first_not_of("0123456789") != std::string_view::npos) return false;
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
  return error == std::errc() && end == item.data() + item.size();
}

UidList BuildUidList(std::string_view text) {
  UidList result;
  for (const std::string& item : SplitList(text, ',')) {
    if (item.empty()) continue;
    if (!IsValidUid(item)) {
      result.invalidItem = item;
      return result;
    }
    if (!result.list.empty()) result.list += ',';
    result.list += item;
  }
  return result;
}
