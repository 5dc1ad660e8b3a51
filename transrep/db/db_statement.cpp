/*
 * Wraps one ODBC statement handle on a shared CDbConnection and reads results column by column. A
 * statement runs either directly, through ExecDirect or ExecDirectInBlocks (both via Run), or
 * prepared, through Prepare, then BindIntParam or BindParams, then Execute. Each path positions on
 * the first row. The caller then reads that row's columns left to right with the Get methods and
 * calls Fetch for the next row until the data ends. When ExecDirectInBlocks gets a RowBlock, rows
 * come from its buffered blocks instead of SQLFetch and SQLGetData. Failures whose diagnostics
 * NamesLostConnection accepts mark the shared connection lost.
 */
#include "db_statement.h"

#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "evtrace.h"
#include "odbc_diagnostics.h"
#include "row_block.h"

namespace transrep::db {

namespace {

// Packs the date as year*10000 + month*100 + day, a number that sorts like the date.
std::int32_t DateOf(const SQL_TIMESTAMP_STRUCT& ts) { return ts.year * 10000 + ts.month * 100 + ts.day; }

// Same packing for the time of day: 13:05:09 gives 130509; the fraction is dropped.
std::int32_t TimeOf(const SQL_TIMESTAMP_STRUCT& ts) { return ts.hour * 10000 + ts.minute * 100 + ts.second; }

// Text, and any value not listed, is read as character data.
SQLSMALLINT CTypeOf(ColumnType column) {
  switch (column) {
    case ColumnType::kInt32: return SQL_C_SLONG;
    case ColumnType::kInt64: return SQL_C_SBIGINT;
    case ColumnType::kTimestamp: return SQL_C_TIMESTAMP;
    case ColumnType::kText: break;
  }
  return SQL_C_CHAR;
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // Results longer than 63 characters are cut off; the date and time formats below stay well
  // within that.
  char text[64];
  snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

CDbStatement::CDbStatement(CDbConnection& connection, int queryTimeoutSeconds)
    : connection_(connection), queryTimeout_(queryTimeoutSeconds) {}

CDbStatement::~CDbStatement() { Drop(); }

void CDbStatement::Drop() {
  // The row block is bound to this handle, so it is released with it.
  if (statement_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, statement_);
  statement_ = SQL_NULL_HSTMT;
  block_.reset();
}

// The cursor type set here is the default; Run replaces it for direct statements.
void CDbStatement::SetOptions() {
  SQLSetStmtAttr(statement_, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(queryTimeout_)), 0);
  SQLSetStmtAttr(statement_, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
  SQLSetStmtAttr(statement_, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
}

// Always returns false, so a caller can end with its result; afterwards the handle is gone and
// nothing more can be fetched.
bool CDbStatement::Failed(std::string& resultText) {
  // Diagnostics live on the statement handle, so they are collected before Drop frees it.
  resultText = CollectOdbcErrors(SQL_HANDLE_STMT, statement_, sql_);
  if (NamesLostConnection(resultText)) connection_.MarkLost();
  Drop();
  return false;
}

bool CDbStatement::AllocateForDirect(std::string& resultText) {
  Drop();
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connection_.Handle(), &statement_))) {
    statement_ = SQL_NULL_HSTMT;
    // The failure's diagnostics are collected from the connection handle, but resultText gets only
    // a fixed message.
    CollectOdbcErrors(SQL_HANDLE_DBC, connection_.Handle(), sql_);
    resultText = "Error while allocating statement";
    return false;
  }
  SetOptions();
  return true;
}

bool CDbStatement::ExecDirect(const std::string& sql, std::string& resultText, std::vector<DbParam> params) {
  if (!Run(sql, resultText, std::move(params), SQL_CURSOR_STATIC)) return false;
  // Positions on the first row, so the caller can read columns at once or see end of data for an
  // empty result.
  Fetch();
  return true;
}

bool CDbStatement::ExecDirectInBlocks(const std::string& sql, std::string& resultText, std::vector<DbParam> params,
                                      const std::vector<ColumnType>& columns, std::size_t blockRows) {
  // The rows are read once, forward: a cursor that can scroll back would make
  // the server keep every row it has handed out.
  if (!Run(sql, resultText, std::move(params), SQL_CURSOR_FORWARD_ONLY)) return false;
  // One C type per bound column, in select-list order.
  std::vector<SQLSMALLINT> cTypes;
  for (ColumnType column : columns) cTypes.push_back(CTypeOf(column));
  block_ = RowBlock::Bind(statement_, cTypes, blockRows);
  if (block_) {
    FetchBlock();
  } else {
    // Without a bound block the rows are read one at a time with SQLGetData.
    Fetch();
  }
  return true;
}

bool CDbStatement::Run(const std::string& sql, std::string& resultText, std::vector<DbParam> params,
                       SQLULEN cursorType) {
  // Kept so that diagnostics of later calls on this statement can name it.
  sql_ = sql;
  column_ = 0;
  endOfData_ = false;
  resultText.clear();
  if (!AllocateForDirect(resultText)) {
    endOfData_ = true;
    return false;
  }
  // Replaces the static cursor that SetOptions just set with the caller's choice.
  SQLSetStmtAttr(statement_, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(cursorType), 0);
  // The parameters are moved into the member before binding, because SQLBindParameter keeps
  // pointers to the values until the statement runs.
  params_ = std::move(params);
  if (!BindStoredParams()) {
    endOfData_ = true;
    return Failed(resultText);
  }
  SQLRETURN rc = SQLExecDirect(statement_, reinterpret_cast<SQLCHAR*>(sql_.data()), SQL_NTS);
  // SQL_NO_DATA counts as success: a statement that touched no rows, such as an UPDATE matching
  // nothing, ends with it.
  if (!Succeeded(rc) && rc != SQL_NO_DATA) {
    endOfData_ = true;
    return Failed(resultText);
  }
  resultText = "OK";
  return true;
}

bool CDbStatement::Prepare(const std::string& sql, std::string& resultText) {
  // Set first so that Failed's diagnostics name this statement.
  sql_ = sql;
  Drop();
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connection_.Handle(), &statement_))) {
    statement_ = SQL_NULL_HSTMT;
    resultText = "Error alloc hStmt";
    return false;
  }
  SQLRETURN rc = SQLPrepare(statement_, reinterpret_cast<SQLCHAR*>(sql_.data()), SQL_NTS);
  SetOptions();
  if (!Succeeded(rc)) return Failed(resultText);
  return true;
}

// Binds parameter 1 to the caller's integer itself: it must outlive every Execute, and changing it
// between Executes changes the value sent.
bool CDbStatement::BindIntParam(const std::int32_t* value) {
  if (statement_ == SQL_NULL_HSTMT) return false;
  SQLRETURN rc = SQLBindParameter(statement_, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0,
                                  const_cast<std::int32_t*>(value), 0, nullptr);
  if (Succeeded(rc)) return true;
  CollectOdbcErrors(SQL_HANDLE_STMT, statement_, sql_);
  return false;
}

bool CDbStatement::BindParams(std::vector<DbParam> params) {
  if (statement_ == SQL_NULL_HSTMT) return false;
  params_ = std::move(params);
  if (BindStoredParams()) return true;
  CollectOdbcErrors(SQL_HANDLE_STMT, statement_, sql_);
  return false;
}

bool CDbStatement::BindStoredParams() {
  // Sized before any binding, so the addresses of its elements handed to the driver stay put.
  paramLengths_.assign(params_.size(), 0);
  for (size_t i = 0; i < params_.size(); ++i) {
    auto number = static_cast<SQLUSMALLINT>(i + 1);
    SQLRETURN rc = SQL_ERROR;
    if (auto* v32 = std::get_if<std::int32_t>(&params_[i])) {
      rc = SQLBindParameter(statement_, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, v32, 0, nullptr);
    } else if (auto* v64 = std::get_if<std::int64_t>(&params_[i])) {
      rc = SQLBindParameter(statement_, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, v64, 0, nullptr);
    } else {
      auto& text = std::get<std::string>(params_[i]);
      // Example: "abc" is bound with column size 3 and length 3; an empty string gets column size
      // 1 and length 0, so it is sent as an empty string, not a null.
      paramLengths_[i] = static_cast<SQLLEN>(text.size());
      rc = SQLBindParameter(statement_, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                            text.empty() ? 1 : text.size(), 0, text.data(), static_cast<SQLLEN>(text.size()),
                            &paramLengths_[i]);
    }
    // The first failing parameter stops the binding; the parameters before it stay bound.
    if (!Succeeded(rc)) return false;
  }
  return true;
}

bool CDbStatement::Execute(std::string& resultText) {
  column_ = 0;
  endOfData_ = false;
  resultText.clear();
  if (statement_ == SQL_NULL_HSTMT) {
    endOfData_ = true;
    resultText = "Error alloc hStmt";
    return false;
  }
  // Closes the cursor of a previous Execute so the prepared statement can run again; the bound
  // parameters stay.
  SQLFreeStmt(statement_, SQL_CLOSE);
  SQLRETURN rc = SQLExecute(statement_);
  if (!Succeeded(rc) && rc != SQL_NO_DATA) {
    endOfData_ = true;
    return Failed(resultText);
  }
  resultText = "OK";
  Fetch();
  return true;
}

void CDbStatement::Fetch() {
  column_ = 0;
  fetchFailed_ = false;
  if (statement_ == SQL_NULL_HSTMT) {
    endOfData_ = true;
    return;
  }
  if (block_) {
    // Example: in a block of 3 rows, FetchBlock leaves blockRow_ at 0, and two Fetch calls move it
    // to 1 and 2. The third call reaches 3, which either fetches the next block or reaches the
    // break.
    if (++blockRow_ < block_->Rows()) return;
    // A broken block ends only after the rows it did deliver were read.
    if (blockBroken_) {
      ReachBreak();
    } else {
      FetchBlock();
    }
    return;
  }
  SQLRETURN rc = SQLFetch(statement_);
  // Both SQL_NO_DATA and a failure end the rows; only SQL_ERROR also counts as a failed fetch.
  endOfData_ = !Succeeded(rc);
  if (rc == SQL_ERROR) {
    fetchFailed_ = true;
    if (NamesLostConnection(CollectOdbcErrors(SQL_HANDLE_STMT, statement_, sql_))) connection_.MarkLost();
  }
}

void CDbStatement::FetchBlock() {
  blockRow_ = 0;
  SQLRETURN rc = block_->Fetch(statement_);
  // A fetch that failed part way may still have delivered rows; those are read before the failure
  // takes effect.
  blockBroken_ = rc != SQL_NO_DATA && !Succeeded(rc);
  // The diagnostics belong to this call; the rows before the break still count.
  lostAtBreak_ = blockBroken_ && NamesLostConnection(CollectOdbcErrors(SQL_HANDLE_STMT, statement_, sql_));
  endOfData_ = false;
  // An empty block is either the normal end of the result or a break at its very start.
  if (block_->Rows() == 0) {
    if (blockBroken_) {
      ReachBreak();
    } else {
      endOfData_ = true;
    }
  }
}

// The end caused by a break is reported as a failed fetch, and as a lost connection when the
// break's diagnostics said so.
void CDbStatement::ReachBreak() {
  endOfData_ = true;
  fetchFailed_ = true;
  if (lostAtBreak_) connection_.MarkLost();
}

std::optional<std::string_view> CDbStatement::BlockColumn(SQLSMALLINT cType) {
  // The position advances even past the end of data, so each Get call stays paired with its
  // column; columns are numbered from 1.
  ++column_;
  if (endOfData_) return std::nullopt;
  return block_->Value(blockRow_, column_, cType);
}

bool CDbStatement::ReadColumn(SQLSMALLINT cType, void* target, SQLLEN size) {
  if (block_) {
    std::optional<std::string_view> value = BlockColumn(cType);
    // At most size bytes are copied, so a wider block value never overruns the target.
    if (value) std::memcpy(target, value->data(), std::min(value->size(), static_cast<std::size_t>(size)));
    return value.has_value();
  }
  ++column_;
  if (statement_ == SQL_NULL_HSTMT || endOfData_) return false;
  SQLLEN indicator = 0;
  // Columns go in ascending order, as SQLGetData requires unless the driver allows any order.
  SQLRETURN rc = SQLGetData(statement_, static_cast<SQLUSMALLINT>(column_), cType, target, size, &indicator);
  if (!Succeeded(rc)) return false;
  // A null and a zero-length value both count as absent, so an empty string reads as the default.
  return indicator != SQL_NULL_DATA && indicator != 0;
}

bool CDbStatement::ReadTimestamp(SQL_TIMESTAMP_STRUCT& ts) {
  return ReadColumn(SQL_C_TIMESTAMP, &ts, sizeof ts);
}

// A null, empty or unreadable column gives defaultValue.
std::int32_t CDbStatement::GetInt(std::int32_t defaultValue) {
  SQLINTEGER value = 0;
  return ReadColumn(SQL_C_SLONG, &value, sizeof value) ? value : defaultValue;
}

std::int64_t CDbStatement::GetInt64(std::int64_t defaultValue) {
  SQLBIGINT value = 0;
  return ReadColumn(SQL_C_SBIGINT, &value, sizeof value) ? value : defaultValue;
}

std::pair<std::int32_t, bool> CDbStatement::GetOptionalInt() {
  SQLINTEGER value = 0;
  // The flag is true when the column gave no value; the number is then 0.
  if (ReadColumn(SQL_C_SLONG, &value, sizeof value)) return {value, false};
  return {0, true};
}

std::int16_t CDbStatement::GetShort(std::int16_t defaultValue) {
  SQLSMALLINT value = 0;
  return ReadColumn(SQL_C_SSHORT, &value, sizeof value) ? value : defaultValue;
}

double CDbStatement::GetDouble(double defaultValue) {
  SQLDOUBLE value = 0;
  return ReadColumn(SQL_C_DOUBLE, &value, sizeof value) ? value : defaultValue;
}

double CDbStatement::GetFloat(double defaultValue) {
  // Read as a single-precision float and widened to double.
  SQLREAL value = 0;
  return ReadColumn(SQL_C_FLOAT, &value, sizeof value) ? value : defaultValue;
}

std::string CDbStatement::GetString(const std::string& defaultValue) {
  if (block_) {
    std::optional<std::string_view> text = BlockColumn(SQL_C_CHAR);
    return text ? std::string(*text) : defaultValue;
  }
  // One byte more than kMaxColumnText for the terminating null.
  char buffer[kMaxColumnText + 1] = {};
  if (!ReadColumn(SQL_C_CHAR, buffer, sizeof buffer)) return defaultValue;
  return std::string(buffer);
}

std::int32_t CDbStatement::GetDate(std::int32_t defaultValue) {
  SQL_TIMESTAMP_STRUCT ts{};
  return ReadTimestamp(ts) ? DateOf(ts) : defaultValue;
}

std::int32_t CDbStatement::GetDateTime(std::int32_t* time, std::int32_t defaultValue) {
  return GetDateTimeFraction(time, nullptr, defaultValue);
}

std::int32_t CDbStatement::GetDateTimeFraction(std::int32_t* time, std::int64_t* fraction, std::int32_t defaultValue) {
  // Cleared first, so a default date comes with time 0.
  if (time) *time = 0;
  SQL_TIMESTAMP_STRUCT ts{};
  if (!ReadTimestamp(ts)) return defaultValue;
  if (time) *time = TimeOf(ts);
  // The fraction is in billionths of a second, as ODBC timestamps hold it.
  if (fraction) *fraction = ts.fraction;
  return DateOf(ts);
}

std::int32_t CDbStatement::GetTimeFraction(std::int64_t* fraction, std::int32_t defaultValue) {
  SQL_TIMESTAMP_STRUCT ts{};
  if (!ReadTimestamp(ts)) return defaultValue;
  if (fraction) *fraction = ts.fraction;
  return TimeOf(ts);
}

std::string CDbStatement::GetDateText(const std::string& defaultValue) {
  SQL_TIMESTAMP_STRUCT ts{};
  if (!ReadTimestamp(ts)) return defaultValue;
  // Day first: two-digit day and month, four-digit year, separated by dots.
  return Format("%02d.%02d.%04d", ts.day, ts.month, ts.year);
}

std::string CDbStatement::GetDateTimeText(const std::string& defaultValue) {
  SQL_TIMESTAMP_STRUCT ts{};
  if (!ReadTimestamp(ts)) return defaultValue;
  return Format("%02d.%02d.%04d %02d:%02d:%02d", ts.day, ts.month, ts.year, ts.hour, ts.minute, ts.second);
}

std::string CDbStatement::GetTimeText(const std::string& defaultValue) {
  SQL_TIMESTAMP_STRUCT ts{};
  if (!ReadTimestamp(ts)) return defaultValue;
  return Format("%02d:%02d:%02d", ts.hour, ts.minute, ts.second);
}

}  // namespace transrep::db

namespace transrep::db {

// Prepares the statement and binds param as its only parameter, logging the failing step; param
// must stay valid while the statement executes.
bool PrepareWithIntParam(CDbStatement& statement, const std::string& sql, std::string& errorText,
                         const std::int32_t* param) {
  if (!statement.Prepare(sql, errorText)) {
    devent(0, "Error %s [%d]\n%s", sql.c_str(), 730, errorText.c_str());
    return false;
  }
  if (!statement.BindIntParam(param)) {
    devent(0, "Error bind %s [%d]\n%s", sql.c_str(), 736, errorText.c_str());
    return false;
  }
  return true;
}

}  // namespace transrep::db
