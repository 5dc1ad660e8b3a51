// The PostgreSQL database of a test run: the ctest fixture `postgres` (tests
// pg_fixture_up and pg_fixture_down) makes it fresh with the schema and a small
// demo journal and drops it afterwards. A test executable that uses it is made with
// add_unit_test(name DATABASE ...), which links testsupport and gives its tests
// FIXTURES_REQUIRED postgres.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace testsupport {

struct PgTestEnv {
  std::string host;
  std::string port;
  std::string database;
  std::string user;
  std::string password;
  std::string certsDir;  // demo-ca.pem, demo-ca-crl.pem and signer-<user id>.pem of the demo journal

  // psqlODBC settings that make the connection deliver Windows-1251 text; also what
  // [TAVO_DB] AdditionalParameters needs besides the port.
  static constexpr const char* kWin1251Settings = "ConnSettings={SET client_encoding TO 'WIN1251'}";

  // [TAVO_DB] AdditionalParameters of a transrep.ini for this database.
  std::string AdditionalParameters() const { return "Port=" + port + ";" + kWin1251Settings; }

  std::string OdbcConnectionString() const {
    return "Driver={PostgreSQL ANSI};Servername=" + host + ";Port=" + port + ";Database=" + database +
           ";UID=" + user + ";PWD=" + password + ";" + kWin1251Settings + ";";
  }
};

// Reads the settings that pg_fixture_up wrote; the password comes from
// TRANSREP_PG_PASSWORD or the file the settings name. Throws when the fixture has not run.
inline PgTestEnv LoadPgTestEnv() {
  std::ifstream in(TRANSREP_PG_TEST_ENV_FILE);
  if (!in) throw std::runtime_error("no " TRANSREP_PG_TEST_ENV_FILE "; run the tests through ctest (fixture postgres)");
  std::map<std::string, std::string> settings;
  for (std::string line; std::getline(in, line);) {
    if (auto equals = line.find('='); equals != std::string::npos) {
      settings[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  PgTestEnv env{settings["host"], settings["port"], settings["database"], settings["user"], "", settings["certs"]};
  if (const char* password = std::getenv("TRANSREP_PG_PASSWORD"); password != nullptr && *password != '\0') {
    env.password = password;
  } else if (std::ifstream file(settings["password_file"]); !std::getline(file, env.password)) {
    throw std::runtime_error("cannot read the database password from " + settings["password_file"]);
  }
  return env;
}

}  // namespace testsupport
