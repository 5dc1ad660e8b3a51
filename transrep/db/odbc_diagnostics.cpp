/*
 * Reads every diagnostic record of an ODBC handle, logs each one and gathers them into one text
 * block. NamesLostConnection later searches that block for the SQLSTATE prefixes that mean the
 * session is gone.
 */
#include "odbc_diagnostics.h"

#include <sqlext.h>

#include "evtrace.h"

namespace transrep::db {

std::string CollectOdbcErrors(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& context) {
  std::string text;
  // Records are numbered from 1, and the loop ends at the first number SQLGetDiagRec does not
  // return, so a handle with no records yields an empty string.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR state[6] = {};
    SQLINTEGER nativeError = 0;
    SQLCHAR message[513] = {};
    SQLSMALLINT messageLength = 0;
    SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &nativeError, message, sizeof message,
                                 &messageLength);
    if (!Succeeded(rc)) break;
    const char* msg = reinterpret_cast<const char*>(message);
    const char* sqlState = reinterpret_cast<const char*>(state);
    // The context line is written once per record, not once per call.
    error("%s\n", context.c_str());
    error("ODBC error: %s\r\n\tSql state=%s\r\n\tError code=%d\r\n", msg, sqlState, static_cast<int>(nativeError));
    text += "ODBC error: ";
    text += msg;
    text += "\r\n\tSql state=";
    text += sqlState;
    text += "\r\n\tError code=";
    text += std::to_string(nativeError);
    text += "\r\n";
  }
  return text;
}

bool NamesLostConnection(const std::string& collectedText) {
  // Class 08, and PostgreSQL's 57P01..57P05: the server ended the session (terminated,
  // shut down, database dropped, idle timeout).
  return collectedText.find("\tSql state=08") != std::string::npos ||
         collectedText.find("\tSql state=57P0") != std::string::npos;
}

}  // namespace transrep::db
