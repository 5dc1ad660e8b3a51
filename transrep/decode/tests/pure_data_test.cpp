/*
 * Checks DecodeHex, which turns pairs of hex digits into bytes, and SplitPureData, which splits
 * the decoded bytes at the first zero byte into signed data and signature.
 */
#include "decode/pure_data.h"

#include <gtest/gtest.h>

namespace transrep::decode {
namespace {

TEST(PureDataTest, DecodeHex) {
  struct Case {
    const char* hex;
    std::string bytes;
  };
  // An odd trailing digit is dropped, so 414 decodes to A only, and an empty string decodes to
  // nothing.
  for (const Case& c : {Case{"4142", "AB"}, Case{"", ""}, Case{"414", "A"}, Case{"00FF", std::string("\0\xff", 2)},
                        // Lower-case digits decode as upper-case ones.
                        Case{"ff0a", "\xff\x0a"}, Case{"aBcD", "\xab\xcd"},
                        // Any other character counts 0.
                        Case{"4G", "\x40"}, Case{"zz41", std::string("\0A", 2)}}) {
    EXPECT_EQ(DecodeHex(c.hex), c.bytes) << c.hex;
  }
}

// In 41 00 43 44 00 the first zero is at index 1. A becomes the signed data, and every byte after
// that zero, the trailing zero included, becomes the signature. Without any zero the data is
// unsigned and both parts are empty.
TEST(PureDataTest, SplitsAtTheFirstZeroByte) {
  PureDataParts parts = SplitPureData(DecodeHex("4100434400"));
  EXPECT_TRUE(parts.isSigned);
  EXPECT_EQ(parts.signedData, "A");
  EXPECT_EQ(parts.signature, std::string("CD\0", 3));

  parts = SplitPureData(DecodeHex("414243"));
  EXPECT_FALSE(parts.isSigned);
  EXPECT_EQ(parts.signedData, "");
  EXPECT_EQ(parts.signature, "");

  parts = SplitPureData(DecodeHex("00"));
  EXPECT_TRUE(parts.isSigned);
  EXPECT_EQ(parts.signature, "");
}

}  // namespace
}  // namespace transrep::decode
