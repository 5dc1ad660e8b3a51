// The signed form of a transaction: stored as hexadecimal text, it holds the
// signed data, a zero byte and the signature.
#pragma once

#include <string>
#include <string_view>

namespace transrep::decode {

// Two hexadecimal digits per byte, the first one the high half; digits of
// either case count, any other character counts 0, a last odd one is ignored.
// The bytes are held in a std::string.
std::string DecodeHex(std::string_view hex);

struct PureDataParts {
  bool isSigned = false;  // a zero byte separates data and signature
  std::string signedData;
  std::string signature;
};

// Splits the decoded bytes at their first zero byte; without one the
// transaction is unsigned and both parts stay empty.
PureDataParts SplitPureData(std::string_view pureData);

}  // namespace transrep::decode
