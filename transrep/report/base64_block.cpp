/*
 * Encodes bytes as standard padded base64, split into lines of 54 input bytes (72 characters),
 * each line opened by CRLF and four tabs and the whole block closed by CRLF and two tabs.
 * AppendBase64Block grows the string once to the exact length from BlockLength, then writes
 * straight into its buffer through Copy and EncodeLine. BlockLength and the line loop must
 * therefore agree on the number of lines. A precomputed table turns each 12-bit half of a
 * three-byte group into its two characters.
 */
#include "base64_block.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace transrep::report {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kBytesPerLine = 54;
constexpr std::string_view kLineStart = "\r\n\t\t\t\t";
constexpr std::string_view kBlockEnd = "\r\n\t\t";

// The two characters of each 12-bit half of a group of three bytes.
constexpr std::array<std::array<char, 2>, 4096> kCharacterPairs = [] {
  std::array<std::array<char, 2>, 4096> pairs{};
  // The upper six bits pick the first character and the lower six the second; half 65 (1 << 6 | 1)
  // gives "BB".
  for (unsigned half = 0; half < pairs.size(); ++half) pairs[half] = {kAlphabet[half >> 6], kAlphabet[half & 0x3F]};
  return pairs;
}();

// Rounds up to whole four-character groups: 0 bytes give 0, 1 to 3 give 4, 4 give 8.
std::size_t EncodedLength(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

// The block's length: every full line, then the last, shorter or empty, line.
std::size_t BlockLength(std::size_t bytes) {
  // 55 bytes give 1 full line of 6 + 72, then 6 + 4 for the last line and 4 for the end, so 92. 54
  // bytes give 78 + 6 + 0 + 4, counting the empty last line the loop writes.
  const std::size_t fullLines = bytes / kBytesPerLine;
  return fullLines * (kLineStart.size() + EncodedLength(kBytesPerLine)) + kLineStart.size() +
         EncodedLength(bytes % kBytesPerLine) + kBlockEnd.size();
}

// Writes the base64 text of the bytes at `to` and returns where it ends.
char* EncodeLine(std::string_view bytes, char* to) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  for (; left >= 3; left -= 3, in += 3) {
    // 24 bits of the three bytes; the top 12 and the bottom 12 each index the pair table.
    const unsigned group = in[0] << 16 | in[1] << 8 | in[2];
    to = std::copy_n(kCharacterPairs[group >> 12].data(), 2, to);
    to = std::copy_n(kCharacterPairs[group & 0xFFF].data(), 2, to);
  }
  if (left > 0) {
    // A missing second byte counts as zero bits. One byte left gives two characters and "==", two
    // bytes give three characters and "=".
    const unsigned group = in[0] << 16 | (left == 2 ? in[1] << 8 : 0);
    *to++ = kAlphabet[group >> 18];
    *to++ = kAlphabet[group >> 12 & 0x3F];
    *to++ = left == 2 ? kAlphabet[group >> 6 & 0x3F] : '=';
    *to++ = '=';
  }
  return to;
}

// string_view::copy returns the count copied, so adding it to `to` gives the end of the copy.
char* Copy(std::string_view text, char* to) { return text.copy(to, text.size()) + to; }

}  // namespace

void AppendBase64Block(std::string& out, std::string_view bytes) {
  const std::size_t start = out.size();
  // One resize to the exact final length; every later write goes in place and stays inside it.
  out.resize(start + BlockLength(bytes.size()));
  char* to = out.data() + start;
  std::size_t taken = 0;
  // The do-while writes at least one line, so empty input still gives one empty line. The loop
  // goes on while a full 54 bytes were taken, so a multiple of 54 ends with an empty line.
  do {
    to = Copy(kLineStart, to);
    taken = std::min(kBytesPerLine, bytes.size());
    to = EncodeLine(bytes.substr(0, taken), to);
    bytes.remove_prefix(taken);
  } while (taken == kBytesPerLine);
  // The end pointer is not needed: the block end fills the resized string exactly.
  Copy(kBlockEnd, to);
}

std::string EncodeBase64Block(std::string_view bytes) {
  std::string out;
  AppendBase64Block(out, bytes);
  return out;
}

}  // namespace transrep::report
