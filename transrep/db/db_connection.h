// The program's one database connection: the ODBC environment and connection
// handles, owned together.
#pragma once

#include <sql.h>

#include <string>

namespace transrep::db {

class CDbConnection {
 public:
  CDbConnection() = default;
  ~CDbConnection();
  CDbConnection(const CDbConnection&) = delete;
  CDbConnection& operator=(const CDbConnection&) = delete;

  // Connects with the connection string; a connected object is torn down first.
  // Reads run at READ UNCOMMITTED so that a long export never waits on writers;
  // a server that refuses it still connects, with its diagnostics in errorText.
  bool Connect(const std::string& connectionString, std::string& errorText);
  void Disconnect();

  // Connects (without isolation level) and tells whether the server's DBMS name
  // names Microsoft SQL Server. The caller disconnects afterwards.
  bool IsMicrosoftSqlServer(const std::string& connectionString);

  bool IsConnected() const { return connection_ != SQL_NULL_HDBC; }

  // A statement saw the server go away (SQLSTATE class 08): whatever the run
  // reads from now on is incomplete.
  void MarkLost() { lost_ = true; }
  bool IsLost() const { return lost_; }
  SQLHDBC Handle() const { return connection_; }

 private:
  // Allocates both handles and connects; on failure everything is freed and
  // errorText names the failed step.
  bool Open(const std::string& connectionString, std::string& errorText);

  SQLHENV environment_ = SQL_NULL_HENV;
  SQLHDBC connection_ = SQL_NULL_HDBC;
  bool lost_ = false;
};

// True for a DBMS name that contains both "SQL" and "MICROSOFT", in any case.
bool NamesMicrosoftSqlServer(const std::string& dbmsName);

// The process-wide connection that every statement of the export uses.
CDbConnection& TheDbConnection();

}  // namespace transrep::db
