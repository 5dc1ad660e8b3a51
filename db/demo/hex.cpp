/*
 * Turns each byte into two upper-case hex digits, high nibble first; for example, byte 0x3A gives
 * "3A".
 */
#include "hex.h"

namespace demo {

std::string HexUpper(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
  return out;
}

}  // namespace demo
