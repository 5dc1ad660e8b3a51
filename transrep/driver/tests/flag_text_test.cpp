#include "driver/flag_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct FlagCase {
  std::string text;
  std::uint32_t mask;
  FlagMatchMode mode;
};

std::ostream& operator<<(std::ostream& out, const FlagCase& c) { return out << testing::PrintToString(c.text); }

class FlagTextTest : public testing::TestWithParam<FlagCase> {};

TEST_P(FlagTextTest, CombinesNumbersAndReadsTheModeWord) {
  FlagFilter filter = ParseFlagText(GetParam().text);
  EXPECT_EQ(filter.mask, GetParam().mask);
  EXPECT_EQ(filter.mode, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FlagTextTest,
    testing::Values(FlagCase{"", 0, FlagMatchMode::all}, FlagCase{"0x10,4,any", 0x14, FlagMatchMode::any},
                    FlagCase{"1,exact", 1, FlagMatchMode::exact}, FlagCase{"3,ALL", 3, FlagMatchMode::all},
                    FlagCase{"3,Any", 3, FlagMatchMode::any}, FlagCase{"any", 0, FlagMatchMode::any},
                    FlagCase{"8", 8, FlagMatchMode::all}, FlagCase{" 0x1f , 32 ", 0x3f, FlagMatchMode::all},
                    FlagCase{"0X10", 0, FlagMatchMode::all},  // only a lower-case x makes it hexadecimal
                    FlagCase{"0x", 0, FlagMatchMode::all}, FlagCase{"12abc,0x1g", 13, FlagMatchMode::all},
                    FlagCase{"any,4", 4, FlagMatchMode::all},  // only the last item can be the mode
                    FlagCase{"4294967296", 0xFFFFFFFF, FlagMatchMode::all},
                    FlagCase{"0xFFFFFFFF,exact", 0xFFFFFFFF, FlagMatchMode::exact},
                    // As a 32-bit unsigned conversion reads them.
                    FlagCase{"-2", 0xFFFFFFFE, FlagMatchMode::all}, FlagCase{"0x0x10", 0x10, FlagMatchMode::all}));

TEST(FlagText, ReadsOnlyTheFirst1023Characters) {
  // 1020 characters of zeros, then ",4,8,any": the cut leaves "0...0,4," and drops the rest.
  std::string text(1020, '0');
  text += ",4,8,any";
  FlagFilter filter = ParseFlagText(text);
  EXPECT_EQ(filter.mask, 4u);
  EXPECT_EQ(filter.mode, FlagMatchMode::all);

  // A number that the cut goes through counts with the digits before the cut.
  filter = ParseFlagText(std::string(1020, '0') + ",123");
  EXPECT_EQ(filter.mask, 12u);
}

}  // namespace
