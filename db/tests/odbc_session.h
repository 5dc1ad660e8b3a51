// A small ODBC client for the database tests: one connection through unixODBC and
// the connection string's driver, statements run one at a time.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dbtest {

using Row = std::vector<std::optional<std::string>>;

// Owns one ODBC environment and one connection, and allocates a fresh statement handle for each
// call. Every method runs its SQL through Execute, steps through rows with Fetch, and reads values
// with SQLGetData. Any failed ODBC call throws std::runtime_error carrying the driver's diagnostic
// records. The one exception is ReadAllAs, which returns the diagnostics of a failed read as text
// instead.
class OdbcSession {
 public:
  explicit OdbcSession(const std::string& connectionString) {
    SQLHANDLE env = SQL_NULL_HANDLE;
    // Each handle passes to its owner right after it is allocated, so an exception thrown by a
    // later Check in this constructor still frees everything allocated before it.
    Check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_HANDLE_ENV, env, "SQLAllocHandle(ENV)");
    env_.reset(env);
    // The ODBC version has to be set on the environment before a connection handle can be
    // allocated from it.
    Check(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV,
          env, "SQLSetEnvAttr");
    SQLHANDLE dbc = SQL_NULL_HANDLE;
    Check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env, "SQLAllocHandle(DBC)");
    dbc_.reset(dbc);
    // SQLDriverConnect takes a non-const SQLCHAR pointer, so the const argument is copied into a
    // text it may write through.
    std::string text = connectionString;
    Check(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0, nullptr,
                           SQL_DRIVER_NOPROMPT),
          SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
    // This is reached only after a successful connect, so destruction disconnects only a
    // connection that was actually made.
    connected_.reset(dbc);
  }

  // Every row, each column as its text (SQL_C_CHAR); NULL gives no value.
  std::vector<Row> Query(const std::string& sql) {
    Statement statement = Execute(sql);
    std::vector<Row> rows;
    SQLSMALLINT columns = 0;
    Check(SQLNumResultCols(statement.get(), &columns), SQL_HANDLE_STMT, statement.get(), sql);
    while (Fetch(statement.get(), sql)) {
      Row& row = rows.emplace_back();
      // Columns are read in order 1 to n, the ascending order SQLGetData expects by default; a
      // NULL column becomes an empty optional.
      for (SQLUSMALLINT column = 1; column <= columns; ++column) row.push_back(ReadText(statement.get(), column, sql));
    }
    return rows;
  }

  // The first column of the first row as a 32-bit integer (SQL_C_LONG).
  std::int32_t QueryInt(const std::string& sql) {
    Statement statement = Execute(sql);
    // Only the first row is read; any further rows are dropped when the statement handle is freed.
    if (!Fetch(statement.get(), sql)) throw std::runtime_error("no row: " + sql);
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    Check(SQLGetData(statement.get(), 1, SQL_C_LONG, &value, 0, &indicator), SQL_HANDLE_STMT, statement.get(), sql);
    return value;
  }

  // Reads every column of every row with the given C types (one per column), as the export
  // program does; returns the first failure's diagnostics, or an empty text.
  std::string ReadAllAs(const std::string& sql, const std::vector<SQLSMALLINT>& cTypes) {
    Statement statement = Execute(sql);
    while (Fetch(statement.get(), sql)) {
      for (std::size_t i = 0; i < cTypes.size(); ++i) {
        char buffer[4096];
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statement.get(), static_cast<SQLUSMALLINT>(i + 1), cTypes[i], buffer,
                                        sizeof buffer, &indicator);
        // A value longer than the 4096-byte buffer returns SQL_SUCCESS_WITH_INFO, which
        // SQL_SUCCEEDED accepts. Only real conversion or read failures are reported here, and the
        // data read is discarded.
        if (!SQL_SUCCEEDED(rc)) {
          return "column " + std::to_string(i + 1) + ": " + Diagnostics(SQL_HANDLE_STMT, statement.get());
        }
      }
    }
    return {};
  }

 private:
  // SQLFreeHandle needs to know the handle type, so the deleter carries it; one unique_ptr type
  // then serves environment, connection and statement handles.
  struct HandleFree {
    SQLSMALLINT type;
    void operator()(void* handle) const { SQLFreeHandle(type, handle); }
  };
  struct Disconnect {
    void operator()(void* dbc) const { SQLDisconnect(dbc); }
  };
  using Handle = std::unique_ptr<void, HandleFree>;
  using Statement = Handle;

  // Collects diagnostic records 1, 2, 3 and so on until SQLGetDiagRec stops succeeding, one line
  // each of the form "state message". The state takes five characters plus its terminator.
  static std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    std::string text;
    SQLCHAR state[6];
    SQLCHAR message[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT record = 1;
         SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, state, &native, message, sizeof message, &length));
         ++record) {
      text += std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message) + "\n";
    }
    return text;
  }

  static void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const std::string& what) {
    if (!SQL_SUCCEEDED(rc)) throw std::runtime_error(what + " failed: " + Diagnostics(type, handle));
  }

  Statement Execute(const std::string& sql) {
    SQLHANDLE statement = SQL_NULL_HANDLE;
    Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc_.get(), &statement), SQL_HANDLE_DBC, dbc_.get(), "SQLAllocHandle(STMT)");
    // The statement is owned before it is executed, so a failed SQLExecDirect that throws still
    // frees it.
    Statement owned(statement, HandleFree{SQL_HANDLE_STMT});
    std::string text = sql;
    Check(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS), SQL_HANDLE_STMT, statement,
          sql);
    return owned;
  }

  // SQL_NO_DATA means the rows are used up and returns false; any other failure throws with the
  // statement's diagnostics.
  static bool Fetch(SQLHANDLE statement, const std::string& sql) {
    const SQLRETURN rc = SQLFetch(statement);
    if (rc == SQL_NO_DATA) return false;
    Check(rc, SQL_HANDLE_STMT, statement, sql);
    return true;
  }

  // The whole value, read in pieces when it is long.
  static std::optional<std::string> ReadText(SQLHANDLE statement, SQLUSMALLINT column, const std::string& sql) {
    std::string value;
    for (;;) {
      char buffer[4096];
      SQLLEN indicator = 0;
      const SQLRETURN rc = SQLGetData(statement, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
      // SQL_NO_DATA means the column has nothing left to give, and ends the loop with the text
      // appended so far.
      if (rc == SQL_NO_DATA) break;
      Check(rc, SQL_HANDLE_STMT, statement, sql);
      if (indicator == SQL_NULL_DATA) return std::nullopt;
      // SQL_C_CHAR keeps one byte for the terminator. For example, a 5000-character value first
      // reports 5000, so 4095 characters are appended; the second call reports 905, which fits,
      // and ends the loop.
      const bool truncated = indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer);
      value.append(buffer, truncated ? sizeof buffer - 1 : static_cast<std::size_t>(indicator));
      if (!truncated) break;
    }
    return value;
  }

  // Members are destroyed in reverse order, so the connection handle is freed before the
  // environment it was allocated from.
  Handle env_{nullptr, HandleFree{SQL_HANDLE_ENV}};
  Handle dbc_{nullptr, HandleFree{SQL_HANDLE_DBC}};
  // Declared last: disconnects before the handles are freed.
  std::unique_ptr<void, Disconnect> connected_;
};

}  // namespace dbtest
