// Turns the diagnostic records of an ODBC handle into the log records and the
// text block that the callers show.
#pragma once

#include <sql.h>

#include <string>

namespace transrep::db {

// Logs the context line and each record, and returns the records as one block
// of "ODBC error: ...\r\n\tSql state=...\r\n\tError code=...\r\n" entries.
std::string CollectOdbcErrors(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& context);

// True when the collected text names a connection failure (SQLSTATE class 08) or a
// session that the PostgreSQL server ended (57P01 to 57P05).
bool NamesLostConnection(const std::string& collectedText);

inline bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

}  // namespace transrep::db
