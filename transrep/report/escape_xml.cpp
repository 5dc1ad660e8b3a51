#include "escape_xml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace transrep::report {

namespace {

// U+2400 "SYMBOL FOR NULL" and the 31 pictures after it stand for bytes 0x00 to 0x1F.
constexpr unsigned kControlPictures = 0x2400;
constexpr unsigned char kUnassigned1251 = 0x98;

// Which bytes cannot be written as they are.
constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> needs{};
  for (unsigned byte = 0; byte < 0x20; ++byte) needs[byte] = true;
  for (char markup : std::string_view("\"&'<>")) needs[static_cast<unsigned char>(markup)] = true;
  needs[kUnassigned1251] = true;
  return needs;
}();

bool IsXmlWhitespaceControl(unsigned char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

void AppendCharacterReference(std::string& out, unsigned codePoint) {
  char digits[8];
  auto end = std::to_chars(digits, digits + sizeof digits, codePoint).ptr;
  out += "&#";
  out.append(digits, end);
  out += ';';
}

void AppendEscapedByte(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"': out += "&quot;"; break;
    case '&': out += "&amp;"; break;
    case '\'': out += "&apos;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default:
      // Whitespace controls and the unassigned byte keep their own numbers.
      AppendCharacterReference(out, byte < 0x20 && !IsXmlWhitespaceControl(byte) ? kControlPictures + byte : byte);
  }
}

// Sixteen bytes looked at together: most texts hold long runs that need no
// escaping, and one comparison of the whole group passes them.
constexpr std::size_t kGroup = 16;
using ByteGroup = unsigned char __attribute__((vector_size(kGroup)));

bool GroupNeedsEscape(const char* bytes) {
  ByteGroup group;
  std::memcpy(&group, bytes, kGroup);
  const auto hits = (group < 0x20) | (group == '"') | (group == '&') | (group == '\'') | (group == '<') |
                    (group == '>') | (group == kUnassigned1251);
  std::uint64_t halves[2];
  std::memcpy(halves, &hits, kGroup);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace

void AppendEscapedXml(std::string& out, std::string_view text) {
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text.size() - i >= kGroup && !GroupNeedsEscape(text.data() + i)) {
      i += kGroup;
      continue;
    }
    for (const std::size_t groupEnd = std::min(text.size(), i + kGroup); i < groupEnd; ++i) {
      auto byte = static_cast<unsigned char>(text[i]);
      if (!kNeedsEscape[byte]) continue;
      out.append(text, plainFrom, i - plainFrom);
      AppendEscapedByte(out, byte);
      plainFrom = i + 1;
    }
  }
  out.append(text, plainFrom);
}

std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedXml(out, text);
  return out;
}

}  // namespace transrep::report
