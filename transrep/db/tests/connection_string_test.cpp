// Connection strings from [TAVO_DB] settings, with an empty password vault so
// that the INI file's own values apply.
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/connection_string.h"
#include "db/db_connection.h"
#include "db/odbc_diagnostics.h"
#include "evtrace.h"
#include "temp_dir.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using transrep::db::BuildConnectionString;

// One parameterized case: the test name, the INI lines placed after the [TAVO_DB] header, and the
// exact connection string expected.
struct Case {
  const char* name;
  const char* section;  // body of [TAVO_DB]
  const char* expected;
};

// Fixture shared by the parameterized cases and the TEST_F cases below. Each test object builds
// its own TempDir, and the vault, INI and log paths are all taken from it.
class ConnectionString : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The vault location is set anew for every test, inside that test's temporary directory.
    setenv("PWVAULT_DIR", dir.File("vault").c_str(), 1);
    // The log goes to a file in the same directory. The tests read it back to check the records
    // written and that no secret appears.
    util_init(log.c_str(), "", "transrep_db_tests", 0);
  }
  // Writes the section with CRLF line ends, builds the string and requires exit code 0
  // (EXPECT_FALSE on exitCode). A failing build still returns its text for the comparison.
  std::string Build(const std::string& section) {
    std::string ini = dir.File("transrep.ini");
    WriteBytes(ini, "[TAVO_DB]\r\n" + section);
    auto result = BuildConnectionString(Library::Ini::CIniFile(ini));
    EXPECT_FALSE(result.exitCode);
    return result.text;
  }
  TempDir dir;
  std::string log = dir.File("test.log");
};

TEST_P(ConnectionString, IsAssembledFromTheSettings) { EXPECT_EQ(Build(GetParam().section), GetParam().expected); }

// Between them, the cases expect several rules. MARS_Connection=yes is appended unless the
// additional parameters already name it, in any case. SSL settings follow it as sslmode plus a
// pqopt group with backslashes turned into forward slashes. UseDeclareFetch=1;Fetch=2048 is added
// only for Type=POSTGRES in capitals, and only when no fetch setting such as usedeclarefetch or a7
// appears outside braces. The DSN form and domain authentication skip the settings they do not
// use. Values holding ';' or '}' are wrapped in braces, with '}' doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionString,
    ::testing::Values(
        Case{"DomainAuthentication", "Server=srv\r\nAuthMode=domain\r\nDataBase=db\r\n",
             "DRIVER={ODBC Driver 17 for SQL Server};SERVER=srv;Integrated Security=SSPI;DATABASE=db;"
             "MARS_Connection=yes;"},
        Case{"DomainInCapitalsIgnoresUserAndPassword",
             "Server=srv\r\nAuthMode=DOMAIN\r\nUser=u\r\nPassword=p\r\nDataBase=db\r\n",
             "DRIVER={ODBC Driver 17 for SQL Server};SERVER=srv;Integrated Security=SSPI;DATABASE=db;"
             "MARS_Connection=yes;"},
        Case{"SqlAuthenticationWithIniPassword",
             "Driver=PostgreSQL ANSI\r\nServer=127.0.0.1\r\nUser=u\r\nPassword=p\r\nDataBase=db\r\n",
             "DRIVER={PostgreSQL ANSI};SERVER=127.0.0.1;UID=u;PWD=p;DATABASE=db;MARS_Connection=yes;"},
        Case{"MarsNamedKeepsItsValue", "Server=s\r\nAuthMode=domain\r\nDataBase=d\r\nAdditionalParameters=Mars_Connection=no\r\n",
             "DRIVER={ODBC Driver 17 for SQL Server};SERVER=s;Integrated Security=SSPI;DATABASE=d;Mars_Connection=no;"},
        Case{"MarsAddedAfterOtherParameters",
             "Server=s\r\nAuthMode=domain\r\nDataBase=d\r\nAdditionalParameters=Encrypt=yes\r\nSSLmode=require\r\n",
             "DRIVER={ODBC Driver 17 for SQL Server};SERVER=s;Integrated Security=SSPI;DATABASE=d;Encrypt=yes;"
             "MARS_Connection=yes;sslmode=require;"},
        Case{"DsnFormReadsNoDriverSettings",
             "DSN=trading\r\nUser=u\r\nPassword=p\r\nDriver=ignored\r\nServer=ignored\r\nAuthMode=domain\r\n",
             "DSN=trading;UID=u;PWD=p;MARS_Connection=yes;"},
        Case{"SslGroupWithForwardSlashes",
             "Server=s\r\nAuthMode=domain\r\nDataBase=d\r\nSSLmode=verify-full\r\nCertCAFileName=C:\\certs\\ca.crt\r\n"
             "CertFileName=C:\\certs\\c.crt\r\nCertPKeyFileName=C:\\certs\\c.key\r\n",
             "DRIVER={ODBC Driver 17 for SQL Server};SERVER=s;Integrated Security=SSPI;DATABASE=d;MARS_Connection=yes;"
             "sslmode=verify-full;pqopt={ sslrootcert=C:/certs/ca.crt sslcert=C:/certs/c.crt sslkey=C:/certs/c.key}"},
        Case{"KeyFileWithoutSslModeAddsNothing",
             "Server=s\r\nAuthMode=domain\r\nDataBase=d\r\nCertPKeyFileName=c.key\r\n",
             "DRIVER={ODBC Driver 17 for SQL Server};SERVER=s;Integrated Security=SSPI;DATABASE=d;MARS_Connection=yes;"},
        // psqlODBC would read each statement's whole result before handing out a row.
        Case{"PostgresReadsThroughACursor",
             "Type=POSTGRES\r\nDriver=PostgreSQL ANSI\r\nServer=h\r\nUser=u\r\nPassword=p\r\nDataBase=db\r\n",
             "DRIVER={PostgreSQL ANSI};SERVER=h;UID=u;PWD=p;DATABASE=db;MARS_Connection=yes;UseDeclareFetch=1;"
             "Fetch=2048;"},
        Case{"PostgresKeepsTheUsersWayToFetch",
             "Type=POSTGRES\r\nServer=h\r\nAuthMode=domain\r\nDataBase=db\r\n"
             "AdditionalParameters=Port=5433; usedeclarefetch =0\r\n",
             "DRIVER={ODBC Driver 17 for SQL Server};SERVER=h;Integrated Security=SSPI;DATABASE=db;Port=5433;"
             " usedeclarefetch =0;MARS_Connection=yes;"},
        Case{"PostgresKeepsTheUsersAbbreviatedFetchSize",
             "Type=POSTGRES\r\nServer=h\r\nAuthMode=domain\r\nDataBase=db\r\nAdditionalParameters=a7=100\r\n",
             "DRIVER={ODBC Driver 17 for SQL Server};SERVER=h;Integrated Security=SSPI;DATABASE=db;a7=100;"
             "MARS_Connection=yes;"},
        Case{"PostgresSettingsInBracesNameNoFetch",
             "Type=POSTGRES\r\nServer=h\r\nAuthMode=domain\r\nDataBase=db\r\n"
             "AdditionalParameters=ConnSettings={SET a=1;Fetch=2};Port=5433\r\n",
             "DRIVER={ODBC Driver 17 for SQL Server};SERVER=h;Integrated Security=SSPI;DATABASE=db;"
             "ConnSettings={SET a=1;Fetch=2};Port=5433;MARS_Connection=yes;UseDeclareFetch=1;Fetch=2048;"},
        Case{"OnlyTheTypePostgresAsksForACursor",
             "Type=postgres\r\nDriver=PostgreSQL ANSI\r\nServer=h\r\nAuthMode=domain\r\nDataBase=db\r\n",
             "DRIVER={PostgreSQL ANSI};SERVER=h;Integrated Security=SSPI;DATABASE=db;MARS_Connection=yes;"},
        Case{"SeparatorsInValuesCannotAddAttributes",
             "Driver=PostgreSQL ANSI\r\nServer=h\r\nUser=u;Database=other\r\nPassword=p;w}d\r\nDataBase=db\r\n",
             "DRIVER={PostgreSQL ANSI};SERVER=h;UID={u;Database=other};PWD={p;w}}d};DATABASE=db;MARS_Connection=yes;"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without DataBase the build ends with exit code 6 and logs the reason. The log must not carry the
// password given in the INI file.
TEST_F(ConnectionString, MissingDatabaseEndsTheRunWithCode6) {
  std::string ini = dir.File("transrep.ini");
  WriteBytes(ini, "[TAVO_DB]\r\nServer=s\r\nUser=u\r\nPassword=secret\r\n");
  auto result = BuildConnectionString(Library::Ini::CIniFile(ini));
  EXPECT_EQ(result.exitCode, 6);
  std::string logged = ReadBytes(log);
  EXPECT_THAT(logged, ::testing::HasSubstr("Error: DataBase not specified"));
  EXPECT_THAT(logged, ::testing::Not(::testing::HasSubstr("secret")));
}

}  // namespace

namespace {

// Stores a value with the vault's own tool, as an administrator would.
void StoreInVault(const std::string& setting, const std::string& value) {
  // The setting is named section.key, as PasswordsStorage builds it.
  std::string command = std::string(PWVAULT_TOOL) + " set transrep_db_tests " + setting;
  FILE* tool = popen(command.c_str(), "w");
  ASSERT_NE(tool, nullptr);
  // The value goes to the tool's standard input, ended by a newline, and never onto the command
  // line.
  fputs((value + "\n").c_str(), tool);
  // ASSERT in a void helper returns only from the helper; the calling test goes on after a
  // failure.
  ASSERT_EQ(pclose(tool), 0);
}

TEST_F(ConnectionString, VaultValueWinsOverTheIniPassword) {
  // The stored value contains ';', so the expected PWD shows it in braces, and the INI password
  // must not appear at all.
  StoreInVault("TAVO_DB.Password", "from;vault");
  EXPECT_EQ(Build("Driver=PostgreSQL ANSI\r\nServer=h\r\nUser=u\r\nPassword=from-ini\r\nDataBase=db\r\n"),
            "DRIVER={PostgreSQL ANSI};SERVER=h;UID=u;PWD={from;vault};DATABASE=db;MARS_Connection=yes;");
}

TEST_F(ConnectionString, KeyPasswordFromTheVaultIsQuotedForLibpq) {
  // The key password holds a space and a backslash; the expected pqopt wraps it in single quotes
  // and doubles the backslash.
  StoreInVault("TAVO_DB.CertPass", "a b\\c");
  EXPECT_EQ(Build("Server=s\r\nAuthMode=domain\r\nDataBase=d\r\nSSLmode=require\r\nCertPKeyFileName=k.key\r\n"),
            "DRIVER={ODBC Driver 17 for SQL Server};SERVER=s;Integrated Security=SSPI;DATABASE=d;MARS_Connection=yes;"
            "sslmode=require;pqopt={ sslkey=k.key sslpassword='a b\\\\c'}");
}

// Stores a value and spoils the vault file, so that the vault fails to read it.
void DamageVault(const TempDir& dir) {
  StoreInVault("TAVO_DB.Password", "vault-secret");
  std::string vaultFile = dir.File("vault/vault.dat");
  std::string bytes = ReadBytes(vaultFile);
  // Flipping bits of the middle byte is what makes the vault fail the read; the test below expects
  // error code 3 for it.
  bytes[bytes.size() / 2] ^= 0x55;
  WriteBytes(vaultFile, bytes);
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Searching again from at + 1 counts overlapping occurrences too.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Here the vault fails rather than finding nothing, so the INI password is not used in its place
// and the run ends with 6.
TEST_F(ConnectionString, DamagedVaultEndsTheRunWithCode6AndNoSecretInTheLog) {
  DamageVault(dir);
  std::string ini = dir.File("transrep.ini");
  WriteBytes(ini, "[TAVO_DB]\r\nServer=s\r\nUser=u\r\nPassword=ini-secret\r\nDataBase=d\r\n");
  auto result = BuildConnectionString(Library::Ini::CIniFile(ini));
  EXPECT_EQ(result.exitCode, 6);
  std::string logged = ReadBytes(log);
  EXPECT_THAT(logged, ::testing::HasSubstr("Could not get value of setting [TAVO_DB.Password] from pwvault <ec=3>"));
  EXPECT_THAT(logged, ::testing::HasSubstr("Error:(TAVO_DB)(Password) PasswordsStorage error ["));
  // "secret" is part of both the stored value and the INI value, so this one check covers both.
  EXPECT_THAT(logged, ::testing::Not(::testing::HasSubstr("secret")));
}

// Settings that end the run end it when the database is asked for its kind, which
// happens first: the probe gives no answer and logs the reason once.
TEST_F(ConnectionString, ProbeOfTheDatabaseKindGivesNoAnswerForSettingsThatEndTheRun) {
  const std::pair<std::string, std::string> cases[] = {
      {"Server=s\r\nAuthMode=domain\r\n", "Error: DataBase not specified"},
      {"Server=s\r\nUser=u\r\nDataBase=d\r\n", "Error:(TAVO_DB)(Password) PasswordsStorage error ["},
  };
  DamageVault(dir);
  std::string ini = dir.File("transrep.ini");
  for (const auto& [section, record] : cases) {
    // Only the log written during this case is searched, by skipping the bytes already there, so
    // the count of exactly one applies to each case.
    const std::size_t logged = ReadBytes(log).size();
    WriteBytes(ini, "[TAVO_DB]\r\n" + section);
    EXPECT_EQ(transrep::db::IsDatabaseMicrosoft(ini), std::nullopt) << record;
    EXPECT_EQ(Occurrences(ReadBytes(log).substr(logged), record), 1u) << record;
  }
  // Settings that merely fail to connect answer "not Microsoft SQL Server".
  WriteBytes(ini, "[TAVO_DB]\r\nDriver=no such driver\r\nServer=s\r\nAuthMode=domain\r\nDataBase=d\r\n");
  // A driver named "no such driver" lets the settings build but makes the connection fail, which
  // the probe reports as false instead of nullopt.
  EXPECT_EQ(transrep::db::IsDatabaseMicrosoft(ini), false);
}

}  // namespace

namespace {

// The match ignores case and covers the Azure name; other products and the empty name give false.
TEST(DbmsName, MicrosoftSqlServerInAnyCase) {
  const std::pair<const char*, bool> cases[] = {{"Microsoft SQL Server", true},
                                                {"MICROSOFT SQL SERVER", true},
                                                {"microsoft sql azure", true},
                                                {"PostgreSQL", false},
                                                {"Microsoft Access", false},
                                                {"", false}};
  for (const auto& [name, microsoft] : cases) EXPECT_EQ(transrep::db::NamesMicrosoftSqlServer(name), microsoft) << name;
}

}  // namespace

namespace {

// Only a state field starting with 08 or 57P0 counts, in any of several records; the same digits
// in the message text do not.
TEST(OdbcDiagnostics, StatesThatEndTheSessionMeanALostConnection) {
  const std::pair<const char*, bool> cases[] = {
      {"ODBC error: x\r\n\tSql state=08S01\r\n\tError code=1\r\n", true},
      {"ODBC error: x\r\n\tSql state=57P01\r\n\tError code=1\r\n", true},
      {"ODBC error: x\r\n\tSql state=42P01\r\n\tError code=1\r\nODBC error: y\r\n\tSql state=08003\r\n", true},
      {"ODBC error: x\r\n\tSql state=42P01\r\n\tError code=1\r\n", false},
      {"ODBC error: 08S01 in the text\r\n\tSql state=HY000\r\n\tError code=1\r\n", false},
      {"", false}};
  for (const auto& [text, lost] : cases) EXPECT_EQ(transrep::db::NamesLostConnection(text), lost) << text;
}

}  // namespace
