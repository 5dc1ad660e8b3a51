#include "pure_data.h"

#include <array>

namespace transrep::decode {

namespace {

// The value of each byte as a hexadecimal digit; 0 for bytes that are none.
constexpr std::array<unsigned char, 256> kDigitValues = [] {
  std::array<unsigned char, 256> values{};
  for (int digit = 0; digit < 10; ++digit) values['0' + digit] = static_cast<unsigned char>(digit);
  for (int digit = 0; digit < 6; ++digit) {
    values['A' + digit] = static_cast<unsigned char>(10 + digit);
    values['a' + digit] = static_cast<unsigned char>(10 + digit);
  }
  return values;
}();

// The byte of every pair of characters, the first one the high half: one
// look-up a byte.
const std::array<unsigned char, 65536>& PairValues() {
  static const std::array<unsigned char, 65536> values = [] {
    std::array<unsigned char, 65536> pairs{};
    for (unsigned pair = 0; pair < pairs.size(); ++pair) {
      pairs[pair] = static_cast<unsigned char>(kDigitValues[pair >> 8] << 4 | kDigitValues[pair & 0xFF]);
    }
    return pairs;
  }();
  return values;
}

}  // namespace

std::string DecodeHex(std::string_view hex) {
  const std::array<unsigned char, 65536>& pairValues = PairValues();
  const auto* in = reinterpret_cast<const unsigned char*>(hex.data());
  std::string bytes(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i, in += 2) bytes[i] = static_cast<char>(pairValues[in[0] << 8 | in[1]]);
  return bytes;
}

PureDataParts SplitPureData(std::string_view pureData) {
  std::size_t zero = pureData.find('\0');
  if (zero == std::string_view::npos) return {};
  return {true, std::string(pureData.substr(0, zero)), std::string(pureData.substr(zero + 1))};
}

}  // namespace transrep::decode
