// One query at a time on the program's connection: the columns of the current
// row are handed out one after another, in select-list order.
#pragma once

#include <sql.h>

#include <cstdint>
#include <string>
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

class CDbStatement {
 public:
  CDbStatement(CDbConnection& connection, int queryTimeoutSeconds);
  ~CDbStatement();
  CDbStatement(const CDbStatement&) = delete;
  CDbStatement& operator=(const CDbStatement&) = delete;

  // Runs the text with its parameters and fetches the first row.
  bool ExecDirect(const std::string& sql, std::string& resultText, std::vector<DbParam> params = {});

  // Prepares the text once for repeated Execute calls.
  bool Prepare(const std::string& sql, std::string& resultText);
  // Binds parameter 1 to *value, read anew at each Execute.
  bool BindIntParam(const std::int32_t* value);
  // Binds every '?' to the given values, kept by the statement until the next bind.
  bool BindParams(std::vector<DbParam> params);
  bool Execute(std::string& resultText);

  // Moves to the next row. A fetch that fails (rather than finding no further
  // row) ends the data too, but is logged and remembered: the rows read are
  // then not all there were.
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
  bool AllocateForDirect(std::string& resultText);
  void SetOptions();
  bool BindStoredParams();
  // Reads the next column into target; false when the getter's default applies.
  bool ReadColumn(SQLSMALLINT cType, void* target, SQLLEN size);
  bool ReadTimestamp(SQL_TIMESTAMP_STRUCT& ts);
  bool Failed(std::string& resultText);

  CDbConnection& connection_;
  int queryTimeout_;
  std::string sql_;
  SQLHSTMT statement_ = SQL_NULL_HSTMT;
  int column_ = 0;
  bool endOfData_ = true;
  bool fetchFailed_ = false;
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
