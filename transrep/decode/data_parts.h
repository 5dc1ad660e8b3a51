// Long stored records and signed forms continue in the TRANS_DATA table, in
// rows of up to four columns each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace transrep::db {
class CDbStatement;
}

namespace transrep::decode {

// A TRANS_DATA text of this many characters or more continues in TRANS_DATA rows.
inline constexpr std::size_t kRecordContinuesFrom = 1000;
// A signed form (hexadecimal) of this many characters or more continues there too.
inline constexpr std::size_t kPureDataContinuesFrom = 2000;

// The continuation queries, prepared once per run with the trans number bound.
inline constexpr const char* kRecordPartsSql =
    "SELECT TRANS_DATA1, TRANS_DATA2, TRANS_DATA3, TRANS_DATA4 FROM dbo.TRANS_DATA WHERE TRANS_ID=? ORDER BY PART";
inline constexpr const char* kPureDataPartsSql =
    "SELECT PURE_TRANS_DATA1, PURE_TRANS_DATA2, PURE_TRANS_DATA3, PURE_TRANS_DATA4 FROM dbo.TRANS_DATA "
    "WHERE TRANS_ID=? ORDER BY PART";

// The columns of a TRANS_DATA row that continue one text.
using PartColumns = std::array<std::string, 4>;

// Appends a row's columns to the continued text, unless an earlier row ended
// it or the row's first column holds "##", which ends it (ended tells).
void AppendDataPart(const PartColumns& columns, std::string& text, bool& ended);

// Executes the prepared continuation query and appends its rows' columns to
// text. A first column holding "##" ends the data: that row and every later
// one are left out. False (and logged) when the query fails.
bool ReadDataParts(db::CDbStatement& statement, std::string& text);

// Both continuations of a range of transactions at once, with the first and
// the last transaction number as its parameters.
inline constexpr const char* kDataPartsOfRangeSql =
    "SELECT TRANS_ID, TRANS_DATA1, TRANS_DATA2, TRANS_DATA3, TRANS_DATA4, PURE_TRANS_DATA1, PURE_TRANS_DATA2, "
    "PURE_TRANS_DATA3, PURE_TRANS_DATA4 FROM dbo.TRANS_DATA WHERE TRANS_ID BETWEEN ? AND ? ORDER BY TRANS_ID, PART";

struct ContinuedData {
  std::string record;    // what ReadDataParts appends to TRANS_DATA
  std::string pureData;  // ... and to the pure data (hexadecimal)
};

// Runs the range query for the transactions numbered first to last and gives
// each transaction's continuations as the two per-transaction queries would; a
// transaction without parts has none. Nothing when the query fails (its
// diagnostics are logged).
std::optional<std::map<std::int32_t, ContinuedData>> ReadDataPartsOfRange(db::CDbStatement& statement,
                                                                         std::int32_t first, std::int32_t last);

}  // namespace transrep::decode
