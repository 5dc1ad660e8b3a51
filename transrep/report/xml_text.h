// Helpers shared by the report's element writers.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "report/escape_xml.h"

namespace transrep::report {

// The text of the element being composed, empty when handed out. The writers
// compose one element at a time and write it whole; the buffer keeps its
// capacity from element to element, so that composing allocates nothing once
// it has grown.
inline std::string& ElementText() {
  thread_local std::string text;
  text.clear();
  return text;
}

// Appends an attribute's literal (which closes the previous value with its
// quote and opens this one) and its value, as given.
inline void AddAttribute(std::string& text, std::string_view literal, std::string_view value) {
  text += literal;
  text += value;
}

// Appends the literal and the value escaped.
inline void AddEscaped(std::string& text, std::string_view literal, std::string_view value) {
  text += literal;
  AppendEscapedXml(text, value);
}

// Appends the attribute with its value escaped, unless the value is empty.
inline void AddEscapedIfNotEmpty(std::string& text, std::string_view literal, std::string_view value) {
  if (!value.empty()) AddEscaped(text, literal, value);
}

// Appends the literal and the number in decimal.
inline void AddNumber(std::string& text, std::string_view literal, std::int64_t value) {
  char digits[24];
  text += literal;
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Whether the text holds a control byte (tab, line feed and carriage return
// included): such texts go to the report base64-encoded when asked for.
inline bool HoldsControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace transrep::report
