/*
 * Two text helpers; ReplaceAll resumes its search after each inserted text, so inserted text is
 * never scanned again.
 */
#include "winsupport/text_helpers.h"

namespace winsupport {

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // With an empty from, find would match at every position without end.
  if (from.empty()) return;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace winsupport
