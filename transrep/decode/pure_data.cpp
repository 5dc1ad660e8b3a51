#include "pure_data.h"

namespace transrep::decode {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

std::string DecodeHex(std::string_view hex) {
  std::string bytes(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(HexDigitValue(hex[2 * i]) << 4 | HexDigitValue(hex[2 * i + 1]));
  }
  return bytes;
}

PureDataParts SplitPureData(std::string_view pureData) {
  std::size_t zero = pureData.find('\0');
  if (zero == std::string_view::npos) return {};
  return {true, std::string(pureData.substr(0, zero)), std::string(pureData.substr(zero + 1))};
}

}  // namespace transrep::decode
