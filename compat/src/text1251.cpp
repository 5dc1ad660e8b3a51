/*
 * Converts text between UTF-8 and Windows-1251 through iconv, replacing each unconvertible
 * sequence with '?'. It also maps case in Windows-1251 with two 256-entry byte tables built once
 * on first use, and the case-insensitive comparisons read the same tables, so they agree with
 * ToUpperCp1251 and ToLowerCp1251.
 */
#include "compat/text1251.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <utility>

namespace compat {
namespace {

std::string Convert(std::string_view in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // If iconv cannot open this pair of encodings, the input comes back unchanged rather than empty.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  std::array<char, 1024> buffer;
  while (srcLeft > 0) {
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer.data(), buffer.size() - dstLeft);
    // E2BIG only means the 1024-byte buffer filled; its contents are already appended, so the loop
    // goes on from where iconv stopped.
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // An unconvertible or broken sequence: one '?' for it, then go on.
    out.push_back('?');
    if (errno == EILSEQ || errno == EINVAL) {
      // Skip a whole UTF-8 sequence when reading UTF-8, one byte otherwise.
      size_t skip = 1;
      // For UTF-8 input the skip also takes the continuation bytes (10xxxxxx) after the bad byte,
      // so a three-byte character with no CP1251 form yields one '?' rather than three.
      if (std::string_view(from) == "UTF-8") {
        while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
      }
      src += skip;
      srcLeft -= skip;
    } else {
      // Any other error ends the conversion, keeping what was converted so far.
      break;
    }
  }
  iconv_close(cd);
  return out;
}

struct CaseTables {
  std::array<unsigned char, 256> upper;
  std::array<unsigned char, 256> lower;
  CaseTables() {
    // Every byte starts as its own upper and lower case, so bytes left out of the pairs below are
    // unchanged by both mappings.
    for (int c = 0; c < 256; ++c) upper[c] = lower[c] = static_cast<unsigned char>(c);
    auto pair = [this](int up, int low) {
      upper[low] = static_cast<unsigned char>(up);
      lower[up] = static_cast<unsigned char>(low);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDF; ++c) pair(c, c + 32);
    static constexpr std::pair<int, int> kOther[] = {
        {0xA8, 0xB8}, {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
        {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xAA, 0xBA},
        {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (auto [up, low] : kOther) pair(up, low);
  }
};

const CaseTables& Tables() {
  // A function-local static is built once, on the first call, with thread-safe initialisation.
  static const CaseTables tables;
  return tables;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) { return Convert(utf8, "CP1251", "UTF-8"); }

std::string Cp1251ToUtf8(std::string_view cp1251) { return Convert(cp1251, "UTF-8", "CP1251"); }

char UpperCp1251(char c) { return static_cast<char>(Tables().upper[static_cast<unsigned char>(c)]); }

char LowerCp1251(char c) { return static_cast<char>(Tables().lower[static_cast<unsigned char>(c)]); }

std::string ToUpperCp1251(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperCp1251(c);
  return out;
}

std::string ToLowerCp1251(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerCp1251(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The mapping is byte for byte, so texts of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerCp1251(a[i]) != LowerCp1251(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace compat
