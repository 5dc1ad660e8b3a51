// The journal's own tables, TRANS, TRANS_DATA and STOP_ORDERS, written as COPY
// blocks. TRANS rows go out as they come; the other two wait in temporary
// files, so that a journal of any size needs little memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar.h"
#include "sql_copy.h"

namespace demo {

struct TransactionRow {
  int transId = 0;
  std::int64_t requestId = 0;
  int userId = 0;
  int sessionId = 0;
  int transType = 0;
  char status = '3';
  Timestamp serverTime;
  std::optional<Timestamp> replyTime;
  std::optional<std::int64_t> tsNumber;
  std::string exchangeNumber;
  std::string clientCode;
  std::optional<std::int64_t> parentTransId;
  std::string record;
  std::string pureData;  // bytes; stored as upper-case hexadecimal text
  std::string reply;
  std::string certificateHash;
  std::optional<std::int64_t> lot, scale, coScale, qtyScale;
};

struct StopOrderRow {
  int stopOrderId = 0;
  int transId = 0;
  Timestamp setTime;
  std::int64_t linkedOrder = 0;
  std::int64_t resultOrderNum = 0;
  std::optional<std::int64_t> generatedTransId;
};

// Characters of one stored piece; the program reads up to 1023 of a column.
inline constexpr std::size_t kPieceSize = 1000;
inline constexpr std::string_view kEndOfParts = "##";

// The TRANS_DATA columns of one sequence (record or pure data) that continues past what
// TRANS holds: rows of four pieces, then a row whose first column is the end marker.
std::vector<std::vector<SqlValue>> ContinuationRows(std::string_view rest);

class JournalTables {
 public:
  explicit JournalTables(std::FILE* out);
  ~JournalTables();

  void Add(const TransactionRow& row);
  void Add(const StopOrderRow& row);

  // Ends the TRANS block and appends the waiting blocks.
  void Finish();

 private:
  struct Spool;
  std::FILE* out_;
  std::unique_ptr<CopyBlock> trans_;
  std::unique_ptr<Spool> transData_;
  std::unique_ptr<Spool> stopOrders_;
};

}  // namespace demo
