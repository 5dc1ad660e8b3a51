#include "connection_string.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "compat/paths.h"
#include "compat/text1251.h"
#include "db_connection.h"
#include "evtrace.h"
#include "passwords_storage.h"

namespace transrep::db {

namespace {

using Library::Ini::CIniFile;

constexpr char kSection[] = "TAVO_DB";

// psqlODBC reads the rows of a query through a cursor, this many a round trip.
constexpr char kPostgresCursorAttributes[] = "UseDeclareFetch=1;Fetch=2048;";

std::string Read(const CIniFile& ini, const char* key, const char* defaultValue = "") {
  return ini.ReadString(kSection, key, defaultValue);
}

std::string ForwardSlashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

// The database password: the vault's value, else the INI value. Nothing when
// the vault fails for another reason than holding nothing.
std::optional<std::string> DatabasePassword(const CIniFile& ini) {
  std::string password = Read(ini, "Password");
  PasswordsStorage storage(ini, kSection, "Password");
  if (!storage.GetValue(password) && storage.GetErrorCode() != PasswordsStorage::ErrorNotStored) {
    devent(0, "Error:(TAVO_DB)(Password) PasswordsStorage error [%s]", storage.GetErrorDescription().c_str());
    return std::nullopt;
  }
  return password;
}

std::string_view TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether connection attributes ("key=value;key={value; in braces};...") name
// one of the keys, in any case.
bool NamesAttribute(std::string_view attributes, std::initializer_list<std::string_view> keys) {
  for (std::size_t at = 0; at < attributes.size();) {
    std::size_t end = std::min(attributes.find_first_of("=;", at), attributes.size());
    const std::string_view key = TrimSpaces(attributes.substr(at, end - at));
    for (std::string_view wanted : keys) {
      if (compat::EqualsNoCase(key, wanted)) return true;
    }
    if (end < attributes.size() && attributes[end] == '=') {
      // A value in braces may hold separators.
      const std::size_t value = attributes.find_first_not_of(' ', end + 1);
      if (value != std::string_view::npos && attributes[value] == '{') end = attributes.find('}', value);
      end = std::min(attributes.find(';', std::min(end, attributes.size())), attributes.size());
    }
    at = end + 1;
  }
  return false;
}

std::string ExtraAttributes(const CIniFile& ini) {
  const std::string given = Read(ini, "AdditionalParameters");
  std::string extra = given;
  if (extra.empty()) {
    extra = "MARS_Connection=yes";
  } else if (compat::ToLowerCp1251(extra).find("mars_connection") == std::string::npos) {
    extra += ";MARS_Connection=yes";
  }
  extra += ";";
  // Without a cursor psqlODBC reads a statement's whole result into memory
  // before the first row is handed out: the export would grow with the
  // journal. The user's own settings of how to fetch are kept.
  if (Read(ini, "Type") == "POSTGRES" && !NamesAttribute(given, {"UseDeclareFetch", "B6", "Fetch", "A7"})) {
    extra += kPostgresCursorAttributes;
  }
  return extra;
}

// A value inside the libpq options group: libpq separates options by blanks
// and reads backslashes and apostrophes as escapes, so such values are quoted.
std::string LibpqValue(const std::string& value) {
  if (value.find_first_of(" \\'") == std::string::npos) return value;
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// The libpq options group of the SSL settings; nothing when the client key
// password could not be had.
std::optional<std::string> SslAttributes(const CIniFile& ini) {
  std::string mode = Read(ini, "SSLmode");
  std::string caFile = Read(ini, "CertCAFileName");
  std::string certFile = Read(ini, "CertFileName");
  std::string keyFile = Read(ini, "CertPKeyFileName");
  std::string keyPassword;
  if (!keyFile.empty()) {
    PasswordsStorage storage(ini, kSection, "CertPass");
    if (!storage.GetValue(keyPassword) && storage.GetErrorCode() != PasswordsStorage::ErrorNotStored) {
      devent(0, "PasswordsStorage error [%s]", storage.GetErrorDescription().c_str());
      return std::nullopt;
    }
  }
  if (mode.empty()) return std::string();
  std::string text = "sslmode=" + ForwardSlashes(mode) + ";";
  if (caFile.empty() && certFile.empty() && keyFile.empty() && keyPassword.empty()) return text;
  text += "pqopt={";
  if (!caFile.empty()) text += " sslrootcert=" + ForwardSlashes(caFile);
  if (!certFile.empty()) text += " sslcert=" + ForwardSlashes(certFile);
  if (!keyFile.empty()) text += " sslkey=" + ForwardSlashes(keyFile);
  // The password is a secret, not a path: its backslashes stay as they are.
  if (!keyPassword.empty()) text += " sslpassword=" + LibpqValue(keyPassword);
  return text + "}";
}

}  // namespace

std::string QuoteAttributeValue(const std::string& value) {
  bool plain = value.find_first_of(";{}") == std::string::npos &&
               (value.empty() || (value.front() != ' ' && value.back() != ' '));
  if (plain) return value;
  std::string quoted = "{";
  for (char c : value) {
    quoted += c;
    if (c == '}') quoted += '}';
  }
  return quoted + "}";
}

ConnectionStringResult BuildConnectionString(const CIniFile& ini) {
  ConnectionStringResult result;
  std::string dsn = Read(ini, "DSN");
  std::string text;
  if (!dsn.empty()) {
    std::string user = Read(ini, "User");
    auto password = DatabasePassword(ini);
    if (!password) return {{}, kInvalidSettingsExitCode};
    text = "DSN=" + QuoteAttributeValue(dsn) + ";UID=" + QuoteAttributeValue(user) +
           ";PWD=" + QuoteAttributeValue(*password) + ";";
  } else {
    text = "DRIVER={" + Read(ini, "Driver", "ODBC Driver 17 for SQL Server") +
           "};SERVER=" + QuoteAttributeValue(Read(ini, "Server"));
    if (compat::EqualsNoCase(Read(ini, "AuthMode"), "domain")) {
      text += ";Integrated Security=SSPI";
    } else {
      std::string user = Read(ini, "User");
      auto password = DatabasePassword(ini);
      if (!password) return {{}, kInvalidSettingsExitCode};
      text += ";UID=" + QuoteAttributeValue(user) + ";PWD=" + QuoteAttributeValue(*password);
    }
    std::string database = Read(ini, "DataBase");
    if (database.empty()) {
      devent(0, "Error: DataBase not specified");
      return {{}, kInvalidSettingsExitCode};
    }
    text += ";DATABASE=" + QuoteAttributeValue(database) + ";";
  }
  text += ExtraAttributes(ini);
  auto ssl = SslAttributes(ini);
  if (!ssl) return result;
  result.text = text + *ssl;
  return result;
}

std::optional<bool> IsDatabaseMicrosoft(const std::string& iniFileName) {
  CIniFile ini(iniFileName);
  ConnectionStringResult connection = BuildConnectionString(ini);
  if (connection.exitCode) return std::nullopt;
  if (connection.text.empty()) return false;
  CDbConnection probe;
  bool microsoft = probe.IsMicrosoftSqlServer(connection.text);
  probe.Disconnect();
  return microsoft;
}

}  // namespace transrep::db
