/*
 * Owns one ODBC environment handle and one connection handle and keeps them paired. Open allocates
 * the environment, sets ODBC 3 behaviour, allocates the connection and connects, and it frees
 * everything on any failure. Disconnect releases the connection before the environment. Connect
 * and IsMicrosoftSqlServer both go through Open, so calling either one tears down an earlier
 * connection first.
 */
#include "db_connection.h"

#include <sqlext.h>

#include "compat/text1251.h"
#include "odbc_diagnostics.h"

namespace transrep::db {

namespace {
const std::string kConnectContext = "Error connect";
}

CDbConnection::~CDbConnection() { Disconnect(); }

// The connection is freed before its environment, since ODBC refuses to free an environment that
// still has connections.
void CDbConnection::Disconnect() {
  if (connection_ != SQL_NULL_HDBC) {
    SQLDisconnect(connection_);
    SQLFreeHandle(SQL_HANDLE_DBC, connection_);
    connection_ = SQL_NULL_HDBC;
  }
  if (environment_ != SQL_NULL_HENV) {
    SQLFreeHandle(SQL_HANDLE_ENV, environment_);
    environment_ = SQL_NULL_HENV;
  }
}

bool CDbConnection::Open(const std::string& connectionString, std::string& errorText) {
  Disconnect();
  // A new connection starts as not lost, whatever the previous one saw.
  lost_ = false;
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_))) {
    environment_ = SQL_NULL_HENV;
    errorText = "Error while allocating environment";
    return false;
  }
  // The ODBC version must be set on the environment before a connection handle can be allocated
  // from it.
  SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_))) {
    connection_ = SQL_NULL_HDBC;
    CollectOdbcErrors(SQL_HANDLE_ENV, environment_, kConnectContext);
    errorText = "Error while allocating connection";
    Disconnect();
    return false;
  }
  SQLCHAR out[512] = {};
  SQLSMALLINT outLength = 0;
  // NOPROMPT with no window handle: missing settings fail the call instead of opening a dialog;
  // the completed string written to out is not used.
  SQLRETURN rc = SQLDriverConnect(connection_, nullptr,
                                  reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str())), SQL_NTS,
                                  out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
  if (!Succeeded(rc)) {
    CollectOdbcErrors(SQL_HANDLE_DBC, connection_, kConnectContext);
    errorText = "Error while establishing connection ";
    // The handle never connected: free it without a disconnect.
    SQLFreeHandle(SQL_HANDLE_DBC, connection_);
    connection_ = SQL_NULL_HDBC;
    Disconnect();
    return false;
  }
  return true;
}

bool CDbConnection::Connect(const std::string& connectionString, std::string& errorText) {
  errorText.clear();
  if (!Open(connectionString, errorText)) return false;
  SQLRETURN rc = SQLSetConnectAttr(connection_, SQL_ATTR_TXN_ISOLATION,
                                   reinterpret_cast<SQLPOINTER>(SQL_TXN_READ_UNCOMMITTED), 0);
  // A refused isolation level is only reported in errorText; the connection stays open and Connect
  // still returns true.
  if (!Succeeded(rc)) errorText += CollectOdbcErrors(SQL_HANDLE_DBC, connection_, kConnectContext);
  return true;
}

bool CDbConnection::IsMicrosoftSqlServer(const std::string& connectionString) {
  std::string ignored;
  if (!Open(connectionString, ignored)) return false;
  SQLCHAR name[1024] = {};
  SQLSMALLINT length = 0;
  // On this failure the connection stays open, like on success; the caller's Disconnect frees it.
  if (!Succeeded(SQLGetInfo(connection_, SQL_DBMS_NAME, name, sizeof name, &length))) return false;
  return NamesMicrosoftSqlServer(reinterpret_cast<const char*>(name));
}

bool NamesMicrosoftSqlServer(const std::string& dbmsName) {
  std::string upper = compat::ToUpperCp1251(dbmsName);
  // Example: "Microsoft SQL Server" gives true, "PostgreSQL" gives false.
  return upper.find("SQL") != std::string::npos && upper.find("MICROSOFT") != std::string::npos;
}

CDbConnection& TheDbConnection() {
  // Built on first use; its destructor disconnects at program exit.
  static CDbConnection connection;
  return connection;
}

}  // namespace transrep::db
