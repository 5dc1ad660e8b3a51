#include "data_parts.h"

#include "db/db_statement.h"
#include "evtrace.h"

namespace transrep::decode {

namespace {

constexpr int kColumnsPerPart = 4;
// Rows of parts taken from the driver with one call (each about 8 KiB of buffers).
constexpr std::size_t kPartRowsAtOnce = 64;

// Reads the part's next four columns into one continuation, unless an earlier
// part ended it or the first of them ends it ("##"). The columns are read in
// any case, so that the row's later columns come next.
void AppendPart(db::CDbStatement& statement, std::string& text, bool& ended) {
  std::string first = statement.GetString("");
  ended = ended || first.find("##") != std::string::npos;
  if (!ended) text += first;
  for (int column = 2; column <= kColumnsPerPart; ++column) {
    std::string next = statement.GetString("");
    if (!ended) text += next;
  }
}

}  // namespace

bool ReadDataParts(db::CDbStatement& statement, std::string& text) {
  std::string errorText;
  if (!statement.Execute(errorText)) {
    devent(0, "Error %s [%d]\n%s", statement.SqlText().c_str(), 750, errorText.c_str());
    return false;
  }
  for (bool ended = false; !statement.IsEof(); statement.Fetch()) {
    AppendPart(statement, text, ended);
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
    if (parts.empty() || rowTransNum != transNum) {
      transNum = rowTransNum;
      recordEnded = pureDataEnded = false;
    }
    ContinuedData& data = parts[transNum];
    AppendPart(statement, data.record, recordEnded);
    AppendPart(statement, data.pureData, pureDataEnded);
  }
  if (statement.FetchFailed()) return std::nullopt;
  return parts;
}

}  // namespace transrep::decode
