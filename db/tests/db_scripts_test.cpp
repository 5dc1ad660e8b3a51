// create-db and drop-db against the real server: one command makes a loaded
// database, and bad requests are refused without touching what exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "odbc_session.h"
#include "pg_test_env.h"
#include "shell_command.h"
#include "temp_dir.h"

namespace {

using dbtest::OdbcSession;
using dbtest::Outcome;

// The arguments begin with the script's name, so "drop-db x" runs DB_SCRIPTS_DIR/drop-db with
// argument x through the shell.
Outcome RunScript(const std::string& arguments) {
  return dbtest::RunShell(std::string(DB_SCRIPTS_DIR) + "/" + arguments);
}

class DbScripts : public ::testing::Test {
 protected:
  // Connection settings come from the test environment, and every scratch name below is built from
  // its database name.
  DbScripts() : env_(testsupport::LoadPgTestEnv()) {}

  // A database name of the test's own, so that the tests can run side by side.
  std::string Scratch(const char* suffix) const { return env_.database + "_" + suffix; }

  // Databases of that name on the server, seen through the fixture's database.
  int DatabasesNamed(const std::string& name) {
    // A session is opened for each call, so the count is taken only after the script has finished.
    return OdbcSession(env_.OdbcConnectionString())
        .QueryInt("SELECT count(*) FROM pg_database WHERE datname = '" + name + "'");
  }

  testsupport::PgTestEnv env_;
  // Path of the journal generator, set at build time and handed to create-db with --generator.
  const std::string generator_ = GENERATE_JOURNAL;
};

TEST_F(DbScripts, OneCommandMakesADatabaseWithADemoJournal) {
  const std::string scratch = Scratch("demo");
  testsupport::TempDir certs;
  // --demo 30 asks for a journal of 30 transactions, which the count of dbo.trans in the new
  // database checks below.
  const Outcome created = RunScript("create-db " + scratch + " --replace --demo 30 --seed 3 --certs " +
                                    certs.path().string() + " --generator " + generator_);
  ASSERT_EQ(created.exitCode, 0) << created.output;
  // Each run's output is searched for the environment's password.
  EXPECT_EQ(created.output.find(env_.password), std::string::npos) << "the password was printed";
  EXPECT_TRUE(std::filesystem::exists(certs.path() / "demo-ca.pem"));

  // Same server and credentials, but pointed at the database just created.
  testsupport::PgTestEnv scratchEnv = env_;
  scratchEnv.database = scratch;
  EXPECT_EQ(OdbcSession(scratchEnv.OdbcConnectionString()).QueryInt("SELECT count(*) FROM dbo.trans"), 30);

  const Outcome dropped = RunScript("drop-db " + scratch);
  EXPECT_EQ(dropped.exitCode, 0) << dropped.output;
  EXPECT_EQ(DatabasesNamed(scratch), 0);
}

TEST_F(DbScripts, AJournalThatFailsToLoadLeavesNoDatabase) {
  const std::string scratch = Scratch("failed");
  // With /bin/false as the generator the journal step fails, and the script must say so and leave
  // no database of that name behind.
  const Outcome outcome = RunScript("create-db " + scratch + " --demo 5 --generator /bin/false");
  EXPECT_NE(outcome.exitCode, 0);
  EXPECT_NE(outcome.output.find("did not load"), std::string::npos) << outcome.output;
  EXPECT_EQ(DatabasesNamed(scratch), 0);
}

TEST_F(DbScripts, BadRequestsAreRefusedAndChangeNothing) {
  const std::string scratch = Scratch("refused");
  struct Case {
    std::string arguments;
    const char* message;
  };
  // Each case pairs a request with a piece of text its refusal must contain. Requests on the
  // fixture's own database and on postgres show that existing databases are not replaced or
  // dropped.
  const std::vector<Case> cases = {
      {"create-db " + env_.database, "exists"},
      {"create-db postgres --replace", "left alone"},
      {"drop-db postgres", "left alone"},
      {"create-db Bad-Name", "not a valid name"},
      {"create-db " + scratch + " --demo 0", "positive number"},
      {"create-db " + scratch + " --demo 5 --generator /nonexistent", "not an executable"},
      {"create-db " + scratch + " --seed -1", "non-negative number"},
      {"create-db " + scratch + " --bogus", "unknown option"},
  };
  OdbcSession db(env_.OdbcConnectionString());
  // The transaction count of the fixture database before the cases, compared after all of them to
  // show that nothing was loaded into it.
  const std::int32_t transactions = db.QueryInt("SELECT count(*) FROM dbo.trans");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = RunScript(c.arguments);
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find(env_.password), std::string::npos) << "the password was printed";
  }
  EXPECT_EQ(db.QueryInt("SELECT count(*) FROM dbo.trans"), transactions);
  // postgres still exists after the refused drop-db.
  EXPECT_EQ(DatabasesNamed("postgres"), 1);
  EXPECT_EQ(DatabasesNamed(scratch), 0);
}

}  // namespace
