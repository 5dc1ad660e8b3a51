/*
 * Gathers the continuation text of long records from TRANS_DATA rows. ReadDataParts runs a
 * prepared per-transaction query and concatenates each row's four columns until a row whose first
 * column holds "##". ReadDataPartsOfRange runs one range query fetched kPartRowsAtOnce rows at a
 * time and splits its rows by TRANS_ID. For each row it feeds four columns to the record and four
 * to the pure data, each with its own end flag. ReadColumns always consumes four columns, so the
 * statement's column counter stays aligned with the SELECT.
 */
#include "data_parts.h"

#include "db/db_statement.h"
#include "evtrace.h"

namespace transrep::decode {

namespace {

// Rows of parts taken from the driver with one call (each about 8 KiB of buffers).
constexpr std::size_t kPartRowsAtOnce = 64;

// The row's next four columns, read whether or not they are used, so that
// the row's later columns come next.
PartColumns ReadColumns(db::CDbStatement& statement) {
  PartColumns columns;
  // Null and empty columns both give "", so they add nothing to the text.
  for (std::string& column : columns) column = statement.GetString("");
  return columns;
}

}  // namespace

void AppendDataPart(const PartColumns& columns, std::string& text, bool& ended) {
  // The flag never clears, so the marker row and every later row for this text are dropped.
  ended = ended || columns[0].find("##") != std::string::npos;
  if (ended) return;
  for (const std::string& column : columns) text += column;
}

bool ReadDataParts(db::CDbStatement& statement, std::string& text) {
  std::string errorText;
  if (!statement.Execute(errorText)) {
    // Logged with the SQL text, 750 in brackets, and the driver's message.
    devent(0, "Error %s [%d]\n%s", statement.SqlText().c_str(), 750, errorText.c_str());
    return false;
  }
  for (bool ended = false; !statement.IsEof(); statement.Fetch()) {
    AppendDataPart(ReadColumns(statement), text, ended);
    // Once the marker is seen, the rest of the rows are not fetched.
    if (ended) break;
  }
  return true;
}

std::optional<std::map<std::int32_t, ContinuedData>> ReadDataPartsOfRange(db::CDbStatement& statement,
                                                                         std::int32_t first, std::int32_t last) {
  using enum db::ColumnType;
  std::string errorText;
  if (!statement.ExecDirectInBlocks(kDataPartsOfRangeSql, errorText, {first, last},
                                    {kInt32, kText, kText, kText, kText, kText, kText, kText, kText}, kPartRowsAtOnce)) {
    return std::nullopt;
  }
  std::map<std::int32_t, ContinuedData> parts;
  std::int32_t transNum = 0;
  bool recordEnded = false, pureDataEnded = false;
  for (; !statement.IsEof(); statement.Fetch()) {
    const std::int32_t rowTransNum = statement.GetInt(0);
    // Rows come ordered by TRANS_ID, PART, so a new id starts a new transaction with both end
    // flags cleared. parts.empty() catches a first row whose id is 0.
    if (parts.empty() || rowTransNum != transNum) {
      transNum = rowTransNum;
      recordEnded = pureDataEnded = false;
    }
    ContinuedData& data = parts[transNum];
    // Both ReadColumns calls run even after a marker, keeping the column counter in step. The loop
    // goes on because the other text or later transactions may continue.
    AppendDataPart(ReadColumns(statement), data.record, recordEnded);
    AppendDataPart(ReadColumns(statement), data.pureData, pureDataEnded);
  }
  // A fetch that breaks off midway gives nothing rather than a partial map.
  if (statement.FetchFailed()) return std::nullopt;
  return parts;
}

}  // namespace transrep::decode
