#include "base64_block.h"

#include <algorithm>
#include <cstddef>

namespace transrep::report {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kBytesPerLine = 54;
constexpr std::string_view kLineStart = "\r\n\t\t\t\t";
constexpr std::string_view kBlockEnd = "\r\n\t\t";

void AppendBase64(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    unsigned group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group <<= 8;
      if (k < count) group |= static_cast<unsigned char>(bytes[i + k]);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
}

}  // namespace

std::string EncodeBase64Block(std::string_view bytes) {
  std::string out;
  std::size_t position = 0;
  std::size_t taken = 0;
  do {
    out += kLineStart;
    taken = std::min(kBytesPerLine, bytes.size() - position);
    AppendBase64(out, bytes.substr(position, taken));
    position += taken;
  } while (taken == kBytesPerLine);
  out += kBlockEnd;
  return out;
}

}  // namespace transrep::report
