/*
 * Checks how carrier paths are read. A token prefix counts only at the start of the path and only
 * when a slash or backslash follows it. Directories have backslashes turned into slashes and
 * trailing separators dropped, except for the root "/".
 */
#include "pse/carrier_path.h"

#include <gtest/gtest.h>

namespace pse {
namespace {

TEST(CarrierPath, TokenPrefixesNeedASeparator) {
  EXPECT_TRUE(IsTokenPath("etoken:\\"));
  EXPECT_TRUE(IsTokenPath("ruToken:/0"));
  EXPECT_TRUE(IsTokenPath("PKCS11:\\slot"));
  EXPECT_TRUE(IsTokenPath("ibutton:/"));
  EXPECT_FALSE(IsTokenPath("etoken:"));
  EXPECT_FALSE(IsTokenPath("etokens/"));
  EXPECT_FALSE(IsTokenPath("/home/user/etoken:/"));
}

TEST(CarrierPath, BackslashesAndTrailingSeparatorsAreRead) {
  EXPECT_EQ(CarrierDirectory("C:\\keys\\pse\\"), "C:/keys/pse");
  EXPECT_EQ(CarrierDirectory("/var/pse//"), "/var/pse");
  EXPECT_EQ(CarrierDirectory("/"), "/");
}

}  // namespace
}  // namespace pse
