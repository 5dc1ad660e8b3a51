/*
 * Runs SQL through the psql client and creates or drops per-test databases with the project's
 * database scripts. Psql reads the fixture's connection settings and splits psql's unaligned,
 * tuples-only output into rows at newlines and columns at '|'. OwnDatabase creates a database
 * named after the fixture's plus a suffix and fills it with a seeded demo journal. Its destructor
 * drops that database, and both report failures to gtest instead of throwing.
 */
#include "own_database.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "child_process.h"
#include "pg_test_env.h"

namespace e2e {

// The journal of the `postgres` fixture (tests/support/CMakeLists.txt): the same count
// and seed give the same transactions.
constexpr int kDemoTransactions = 400;
constexpr int kDemoSeed = 20240311;

Rows Psql(const std::string& database, const std::string& sql) {
  const testsupport::PgTestEnv env = testsupport::LoadPgTestEnv();
  // The password travels in the environment, never on a command line.
  testsupport::ChildResult psql = testsupport::RunChild(
      PSQL_BINARY,
      {"-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-h", env.host, "-p", env.port, "-U", env.user, "-d",
       database.empty() ? env.database : database, "-c", sql},
      {"PGPASSWORD=" + env.password, "PGCLIENTENCODING=UTF8"});
  if (psql.exitCode != 0) {
    ADD_FAILURE() << "psql failed on " << database << ":\n" << sql;
    // The failure is already recorded, and throwing keeps callers from going on with empty rows as
    // if the statement had succeeded.
    throw std::runtime_error("psql failed");
  }
  Rows rows;
  std::istringstream out(psql.standardOutput);
  for (std::string line; std::getline(out, line);) {
    std::vector<std::string>& row = rows.emplace_back();
    std::istringstream columns(line);
    // With -At each row is one line with '|' between columns, so "7|abc" gives {"7", "abc"}, while
    // "7|" gives only {"7"} because getline stops at the end.
    for (std::string column; std::getline(columns, column, '|');) row.push_back(column);
  }
  return rows;
}

OwnDatabase::OwnDatabase(const std::string& suffix) : OwnDatabase(suffix, kDemoTransactions, kDemoSeed) {}

OwnDatabase::OwnDatabase(const std::string& suffix, int transactions, int seed)
    : name_(testsupport::LoadPgTestEnv().database + "_" + suffix) {
  testsupport::ChildResult made = testsupport::RunChild(
      DB_SCRIPTS_DIR "/create-db", {name_, "--replace", "--demo", std::to_string(transactions), "--seed",
                                    std::to_string(seed), "--certs", certs_.File("certs"), "--generator",
                                    GENERATE_JOURNAL});
  // The constructor does not throw, so tests check Created() with ASSERT_TRUE; the destructor runs
  // drop-db whether or not creation succeeded.
  created_ = made.exitCode == 0;
  if (!created_) ADD_FAILURE() << "create-db " << name_ << " failed:\n" << made.standardOutput;
}

OwnDatabase::~OwnDatabase() {
  testsupport::ChildResult dropped = testsupport::RunChild(DB_SCRIPTS_DIR "/drop-db", {name_});
  if (dropped.exitCode != 0) ADD_FAILURE() << "drop-db " << name_ << " failed:\n" << dropped.standardOutput;
}

}  // namespace e2e
