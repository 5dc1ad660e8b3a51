// The ODBC connection string of the trading server's database, assembled from
// the [TAVO_DB] section of the program's INI file and the password vault.
#pragma once

#include <optional>
#include <string>

#include "driver/ini_file.h"

namespace transrep::db {

// A run that cannot have its connection string ends with this code.
inline constexpr int kInvalidSettingsExitCode = 6;

struct ConnectionStringResult {
  std::string text;                 // empty when the client key password could not be had
  std::optional<int> exitCode;      // set when the run must end (password or database missing)
};

ConnectionStringResult BuildConnectionString(const Library::Ini::CIniFile& ini);

// Connects with the settings of the INI file and asks the server which DBMS it
// is; false when it cannot connect. Nothing when the settings give no connection
// string and the run must end with kInvalidSettingsExitCode (the reason is logged).
std::optional<bool> IsDatabaseMicrosoft(const std::string& iniFileName);

// A connection-string attribute value, in braces when it would otherwise end
// or split the attribute (';', braces, blanks at its ends).
std::string QuoteAttributeValue(const std::string& value);

}  // namespace transrep::db
