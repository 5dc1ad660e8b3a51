/*
 * Tests the row filters applied to each transaction: reply text, include and exclude sets, flag
 * masks with their match modes, signed and unsigned rows, order numbers and securities. Each
 * filter is a free function taking settings or an ExportRequest plus one row's values and
 * returning whether the row is kept.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "driver/transaction_filters.h"

namespace {

TEST(RowFilters, ReplyMustContainTheUpperCaseFilter) {
  EXPECT_TRUE(PassesReplyFilter("", ""));
  // The first argument is the filter and the second the reply: an empty reply fails any filter
  // with text.
  EXPECT_FALSE(PassesReplyFilter("OK", ""));
  // The reply is upper-cased before the search, Windows-1251 letters included, so a lower-case
  // reply matches an upper-case filter.
  EXPECT_TRUE(PassesReplyFilter("ORDER ACCEPTED", "order accepted: 12"));
  EXPECT_TRUE(PassesReplyFilter("\xCF\xD0\xC8\xCD\xDF\xD2\xC0", "\xE7\xE0\xFF\xE2\xEA\xE0 \xEF\xF0\xE8\xED\xFF\xF2\xE0"));
  EXPECT_FALSE(PassesReplyFilter("REJECTED", "accepted"));
}

TEST(RowFilters, IncludeSetDecidesAloneElseExcludeSet) {
  const std::set<std::string> none, a{"A"}, b{"B"};
  EXPECT_TRUE(PassesSetFilter(none, none, "A"));
  EXPECT_TRUE(PassesSetFilter(a, a, "A"));    // the include set wins
  EXPECT_FALSE(PassesSetFilter(a, none, "B"));
  EXPECT_FALSE(PassesSetFilter(none, b, "B"));
  // An empty value is in no exclude set, so it passes when only exclusions are given.
  EXPECT_TRUE(PassesSetFilter(none, b, ""));
  EXPECT_FALSE(PassesSetFilter(a, none, ""));  // a transaction without firm is not in the list
}

struct FlagCase {
  std::uint32_t include;
  FlagMatchMode includeMode;
  std::uint32_t exclude;
  FlagMatchMode excludeMode;
  std::uint32_t flags;
  bool passes;
};

TEST(RowFilters, FlagMasksInEveryMode) {
  using M = FlagMatchMode;
  // Mode all needs every mask bit set, any at least one, and exact needs flags equal to the mask;
  // the exclude mask drops rows by the same tests, and a zero mask filters nothing. With mask 0x5
  // and flags 0x4, bit 0x1 is missing, so all fails while any passes.
  const FlagCase cases[] = {
      {0, M::all, 0, M::all, 0x7, true},
      {0x5, M::all, 0, M::all, 0x7, true},     {0x5, M::all, 0, M::all, 0x4, false},
      {0x5, M::any, 0, M::all, 0x4, true},     {0x5, M::any, 0, M::all, 0x2, false},
      {0x5, M::exact, 0, M::all, 0x5, true},   {0x5, M::exact, 0, M::all, 0x7, false},
      {0, M::all, 0x5, M::all, 0x5, false},    {0, M::all, 0x5, M::all, 0x4, true},
      {0, M::all, 0x5, M::any, 0x4, false},    {0, M::all, 0x5, M::any, 0x2, true},
      {0, M::all, 0x5, M::exact, 0x5, false},  {0, M::all, 0x5, M::exact, 0x7, true},
      {0x1, M::any, 0x4, M::any, 0x5, false},  // excluded before included
  };
  for (const auto& c : cases) {
    ExportRequest request;
    request.transFlags = c.include;
    request.transFlagsMode = c.includeMode;
    request.excludeTransFlags = c.exclude;
    request.excludeTransFlagsMode = c.excludeMode;
    EXPECT_EQ(PassesFlagFilters(request, c.flags), c.passes) << std::hex << c.include << " " << c.exclude << " " << c.flags;
  }
}

TEST(RowFilters, SignedAndUnsigned) {
  // Default settings keep both kinds; withSign drops unsigned rows and withNoSign drops signed
  // ones.
  ExportSettings s;
  EXPECT_TRUE(PassesSignFilter(s, true));
  EXPECT_TRUE(PassesSignFilter(s, false));
  s.withSign = true;
  EXPECT_FALSE(PassesSignFilter(s, false));
  s = {};
  s.withNoSign = true;
  EXPECT_FALSE(PassesSignFilter(s, true));
}

// The row's order number as decimal text must be one of the items as given.
TEST(RowFilters, OrderNumbersComparedAsDecimalTextUnlessTheTypeLinksOrders) {
  struct Case {
    const char* item;
    std::int64_t orderNum;
    bool passes;
  };
  // Items are compared with the number's decimal text, so a leading zero or plus sign never
  // matches while -5 does; the extra item 3 matches none of the numbers tried.
  const Case cases[] = {{"7000000001", 7000000001, true}, {"07000000001", 7000000001, false},
                        {"+7", 7, false},                 {"-5", -5, true},
                        {"12", 7, false},                 {"0", 0, true}};
  for (const Case& c : cases) {
    ExportSettings s;
    s.orderNums = {"3", c.item};
    EXPECT_EQ(PassesOrderNumberFilter(s, c.orderNum, 0), c.passes) << c.item << " " << c.orderNum;
    EXPECT_TRUE(PassesOrderNumberFilter(s, c.orderNum, 0x4000)) << "types that link orders pass";
  }
}

TEST(RowFilters, SecuritiesOnlyForTypesThatNameThem) {
  ExportRequest request;
  // trade is a type whose securities are checked and other one whose are not.
  const std::uint32_t trade = 0x8, other = 0x1;
  EXPECT_TRUE(PassesSecurityFilters(request, other, "", ""));
  request.excludeSecurities = {"SBER"};
  EXPECT_FALSE(PassesSecurityFilters(request, trade, "SBER", ""));
  // An excluded code in either of the two security fields drops the row.
  EXPECT_FALSE(PassesSecurityFilters(request, trade, "GAZP", "SBER"));
  EXPECT_TRUE(PassesSecurityFilters(request, other, "SBER", ""));  // kept whatever the exclusions hold
  request.securities = {"GAZP"};
  EXPECT_TRUE(PassesSecurityFilters(request, trade, "GAZP", ""));
  EXPECT_TRUE(PassesSecurityFilters(request, trade, "SBER", "GAZP"));
  // An empty first code fails the include list even though the second code matches.
  EXPECT_FALSE(PassesSecurityFilters(request, trade, "", "GAZP"));
  EXPECT_FALSE(PassesSecurityFilters(request, other, "GAZP", ""));  // dropped whenever a list is given
}

}  // namespace
