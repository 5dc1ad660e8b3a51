/*
 * Tests SplitList, which cuts text at a given separator, drops empty pieces, trims spaces from the
 * rest and keeps a piece of spaces alone as an empty item.
 */
#include "driver/split_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct SplitCase {
  std::string text;
  std::vector<std::string> items;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << testing::PrintToString(c.text); }

class SplitListTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitListTest, CutsAtCommasSkipsEmptyPiecesAndTrimsSpaces) {
  EXPECT_EQ(SplitList(GetParam().text, ','), GetParam().items);
}

// Multi-byte UTF-8 letters and inner spaces pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Pieces, SplitListTest,
    testing::Values(SplitCase{"", {}}, SplitCase{"A", {"A"}}, SplitCase{"A,B", {"A", "B"}},
                    SplitCase{",A,,B,", {"A", "B"}}, SplitCase{" A , B ", {"A", "B"}},
                    SplitCase{"A,   ,B", {"A", "", "B"}},       // a piece of spaces is an empty item
                    SplitCase{"\tA\t", {"\tA\t"}},             // only spaces are trimmed
                    SplitCase{"Сбер банк,ГАЗ", {"Сбер банк", "ГАЗ"}}));

TEST(SplitList, UsesTheGivenSeparator) {
  // Only the given separator cuts, so the comma stays inside an item, and a trailing separator
  // adds no item.
  EXPECT_EQ(SplitList("1;2,3;", ';'), (std::vector<std::string>{"1", "2,3"}));
}

}  // namespace
