// Helpers shared by the report's element writers.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "report/escape_xml.h"

namespace transrep::report {

// Appends an attribute's literal (which closes the previous value with its
// quote and opens this one) and its value, as given.
inline void AddAttribute(std::string& text, std::string_view literal, std::string_view value) {
  text += literal;
  text += value;
}

// Appends the attribute with its value escaped, unless the value is empty.
inline void AddEscapedIfNotEmpty(std::string& text, std::string_view literal, std::string_view value) {
  if (!value.empty()) AddAttribute(text, literal, EscapeXml(value));
}

// Whether the text holds a control byte (tab, line feed and carriage return
// included): such texts go to the report base64-encoded when asked for.
inline bool HoldsControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace transrep::report
