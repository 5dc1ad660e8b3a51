// One query at a time on the program's connection: the columns of the current
// row are handed out one after another, in select-list order.
#pragma once

#include <sql.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "db_connection.h"

namespace transrep::db {

// A value bound to a '?' of a statement: settings and stored values never
// become part of the SQL text.
using DbParam = std::variant<std::int32_t, std::int64_t, std::string>;

// Every query of the program waits this long before the server gives up.
inline constexpr int kQueryTimeoutSeconds = 9000;

// The longest text a column read yields; longer stored values are cut there,
// which is why long data is split over several columns or rows.
inline constexpr std::size_t kMaxColumnText = 1023;

// How a statement read in blocks delivers a column: as the getter that reads
// it asks for it (GetInt and GetOptionalInt, GetInt64, GetString, the date and
// time getters).
enum class ColumnType { kInt32, kInt64, kText, kTimestamp };

class RowBlock;

class CDbStatement {
 public:
  CDbStatement(CDbConnection& connection, int queryTimeoutSeconds);
  ~CDbStatement();
  CDbStatement(const CDbStatement&) = delete;
  CDbStatement& operator=(const CDbStatement&) = delete;

  // Runs the text with its parameters and fetches the first row.
  bool ExecDirect(const std::string& sql, std::string& resultText, std::vector<DbParam> params = {});

  // The same through a forward-only cursor, with the rows taken from the
  // driver in blocks of up to blockRows rows, one call each: the columns are
  // bound as `columns` says, and the getters read the current row from the
  // block. A getter that asks for another type than its column's gives its
  // default. A driver that cannot bind the columns is read row by row.
  bool ExecDirectInBlocks(const std::string& sql, std::string& resultText, std::vector<DbParam> params,
                          const std::vector<ColumnType>& columns, std::size_t blockRows);

  // Prepares the text once for repeated Execute calls.
  bool Prepare(const std::string& sql, std::string& resultText);
  // Binds parameter 1 to *value, read anew at each Execute.
  bool BindIntParam(const std::int32_t* value);
  // Binds every '?' to the given values, kept by the statement until the next bind.
  bool BindParams(std::vector<DbParam> params);
  bool Execute(std::string& resultText);

  // Moves to the next row. A fetch that fails (rather than finding no further
  // row) ends the data too, but is logged and remembered: the rows read are
  // then not all there were. A block that breaks off hands out the rows before
  // the break, and the fetch after them fails.
  void Fetch();
  bool IsEof() const { return endOfData_; }
  bool FetchFailed() const { return fetchFailed_; }
  const std::string& SqlText() const { return sql_; }

  // Column getters: each reads the next column of the current row. The default
  // comes back for a failed read, a null and an empty value alike.
  std::int32_t GetInt(std::int32_t defaultValue);
  std::int64_t GetInt64(std::int64_t defaultValue);
  std::pair<std::int32_t, bool> GetOptionalInt();  // (value, is null)
  std::int16_t GetShort(std::int16_t defaultValue);
  double GetDouble(double defaultValue);
  double GetFloat(double defaultValue);
  std::string GetString(const std::string& defaultValue);
  std::int32_t GetDate(std::int32_t defaultValue);
  std::int32_t GetDateTime(std::int32_t* time, std::int32_t defaultValue);
  std::int32_t GetDateTimeFraction(std::int32_t* time, std::int64_t* fraction, std::int32_t defaultValue);
  std::int32_t GetTimeFraction(std::int64_t* fraction, std::int32_t defaultValue);
  std::string GetDateText(const std::string& defaultValue);
  std::string GetDateTimeText(const std::string& defaultValue);
  std::string GetTimeText(const std::string& defaultValue);

 private:
  void Drop();
  bool Run(const std::string& sql, std::string& resultText, std::vector<DbParam> params, SQLULEN cursorType);
  bool AllocateForDirect(std::string& resultText);
  void FetchBlock();
  void ReachBreak();
  void SetOptions();
  bool BindStoredParams();
  // Reads the next column into target; false when the getter's default applies.
  bool ReadColumn(SQLSMALLINT cType, void* target, SQLLEN size);
  // The next column of the current row of the block, as bytes of cType.
  std::optional<std::string_view> BlockColumn(SQLSMALLINT cType);
  bool ReadTimestamp(SQL_TIMESTAMP_STRUCT& ts);
  bool Failed(std::string& resultText);

  CDbConnection& connection_;
  int queryTimeout_;
  std::string sql_;
  SQLHSTMT statement_ = SQL_NULL_HSTMT;
  int column_ = 0;
  bool endOfData_ = true;
  bool fetchFailed_ = false;
  std::unique_ptr<RowBlock> block_;  // set while the rows come in blocks
  std::size_t blockRow_ = 0;
  bool blockBroken_ = false;  // the block ends where the driver failed ...
  bool lostAtBreak_ = false;  // ... because the connection was lost
  std::vector<DbParam> params_;
  std::vector<SQLLEN> paramLengths_;
};

}  // namespace transrep::db

namespace transrep::db {

// Prepares a query that runs once per transaction with one integer parameter
// bound to *param; failures are logged with the query text.
bool PrepareWithIntParam(CDbStatement& statement, const std::string& sql, std::string& errorText,
                         const std::int32_t* param);

}  // namespace transrep::db
