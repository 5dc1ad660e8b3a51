/*
 * Splits a setting's list at a separator: "a, ,b" gives "a", "" and "b", while ",a," gives only
 * "a".
 */
#include "driver/split_list.h"

namespace {

std::string_view TrimSpaces(std::string_view piece) {
  while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
  while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
  return piece;
}

}  // namespace

std::vector<std::string> SplitList(std::string_view text, char separator) {
  std::vector<std::string> items;
  while (!text.empty()) {
    size_t end = text.find(separator);
    std::string_view piece = text.substr(0, end);
    if (!piece.empty()) items.emplace_back(TrimSpaces(piece));
    // The last piece has no separator after it, so the loop ends here.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return items;
}
