/*
 * Checks BuildUidList against a table of cases, each giving the input text, the expected joined
 * list and the first item expected to be refused. The list is compared only when no item is
 * refused.
 */
#include "driver/uid_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct UidCase {
  std::string text;
  std::string list;
  std::string invalidItem;
};

// gtest prints a parameter through this, so a failing case is named by its quoted input text
// alone.
std::ostream& operator<<(std::ostream& out, const UidCase& c) { return out << testing::PrintToString(c.text); }

class UidListTest : public testing::TestWithParam<UidCase> {};

TEST_P(UidListTest, JoinsIdentifiersAndNamesTheFirstBadItem) {
  UidList uids = BuildUidList(GetParam().text);
  EXPECT_EQ(uids.invalidItem, GetParam().invalidItem);
  // After a refusal the list still holds the items joined before the bad one ("12,abc" leaves
  // "12"), so those cases leave it unchecked.
  if (GetParam().invalidItem.empty()) {
    EXPECT_EQ(uids.list, GetParam().list);
  }
}

// "2147483647" against "2147483648" marks the top of the 32-bit range, and "0,007" shows leading
// zeros kept as written.
INSTANTIATE_TEST_SUITE_P(
    Lists, UidListTest,
    testing::Values(UidCase{"", "", ""}, UidCase{"5", "5", ""}, UidCase{" 1 , 2,,3, ", "1,2,3", ""},
                    UidCase{"0,007", "0,007", ""}, UidCase{"2147483647", "2147483647", ""},
                    UidCase{"12,abc", "", "abc"},
                    // The list goes into a statement, so anything but plain digits is refused.
                    UidCase{"12x", "", "12x"}, UidCase{"1) OR (1=1", "", "1) OR (1=1"}, UidCase{"-5", "", "-5"},
                    UidCase{"+5", "", "+5"}, UidCase{"1 2", "", "1 2"}, UidCase{"2147483648", "", "2147483648"},
                    UidCase{"1,x,y", "", "x"}));

}  // namespace
