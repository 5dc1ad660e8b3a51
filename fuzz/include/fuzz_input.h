// The parts of a fuzz input: texts each ended by a zero byte, then whatever is
// left. Seeds of this layout are written with printf '%s\0%s\0...'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzzinput {

// count parts: the first count - 1 end at a zero byte (or at the end, and the
// parts after them are empty); the last is the rest of the input.
inline std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t zero = rest.find('\0');
    parts.push_back(rest.substr(0, zero));
    rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
  }
  parts.push_back(rest);
  return parts;
}

// Every text between zero bytes; an empty input gives none.
inline std::vector<std::string_view> SplitAtZeros(std::string_view text) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const std::size_t zero = text.find('\0');
    parts.push_back(text.substr(0, zero));
    text = zero == std::string_view::npos ? std::string_view() : text.substr(zero + 1);
  }
  return parts;
}

}  // namespace fuzzinput
