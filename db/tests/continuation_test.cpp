/*
 * Checks how ContinuationRows cuts the rest of a long record into rows of four columns of up to
 * 1000 characters each. Unused columns stay NULL, and every result, even that of an empty rest,
 * ends with a marker row.
 */
#include <gtest/gtest.h>

#include <string>

#include "journal_tables.h"

namespace demo {
namespace {

TEST(Continuation, PiecesFillRowsOfFourAndTheMarkerEndsThem) {
  struct Case {
    std::size_t restLength;
    std::vector<std::vector<std::size_t>> pieceLengths;  // per row; 0 is NULL
  };
  const Case cases[] = {
      {0, {}},
      {1, {{1, 0, 0, 0}}},
      {1500, {{1000, 500, 0, 0}}},
      {4000, {{1000, 1000, 1000, 1000}}},
      {4001, {{1000, 1000, 1000, 1000}, {1, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restLength);
    const auto rows = ContinuationRows(std::string(c.restLength, 'x'));
    // There is one row more than the rows of pieces, namely the end marker, so a rest of length 0
    // gives the marker alone and 4001 gives two piece rows plus the marker.
    ASSERT_EQ(rows.size(), c.pieceLengths.size() + 1);
    for (std::size_t r = 0; r < c.pieceLengths.size(); ++r) {
      for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t length = rows[r][i] ? rows[r][i]->size() : 0;
        EXPECT_EQ(length, c.pieceLengths[r][i]) << "row " << r << " column " << i;
      }
    }
    const auto& marker = rows.back();
    EXPECT_EQ(marker[0], std::string(kEndOfParts));
    EXPECT_FALSE(marker[1] || marker[2] || marker[3]);
  }
}

}  // namespace
}  // namespace demo
