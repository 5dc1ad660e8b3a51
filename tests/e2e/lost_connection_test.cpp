// The database session ends in the middle of an export: the run ends with code 5,
// says so in the log, and leaves a well-formed report of the transactions written
// before, each whole.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "own_database.h"
#include "transrep_run.h"

namespace e2e {
namespace {

TEST(E2eLostConnection, EndsWithCode5AndTheTransactionsWrittenBefore) {
  OwnDatabase database("lost");
  ASSERT_TRUE(database.Created());
  TransrepRun run(database.Name());
  RunResult intactRun = run.Run();
  ASSERT_EQ(intactRun.exitCode, 0) << intactRun.LogText();
  const Report intact = intactRun.ParsedReport();

  // The user with a login who comes last into the journal: looking up the login of
  // that user, which happens once at the user's first transaction, ends the session.
  std::set<std::string> seen;
  std::string victim;
  std::size_t victimFirst = 0;
  for (std::size_t i = 0; i < intact.Transactions().size(); ++i) {
    const XmlElement& trans = *intact.Transactions()[i];
    const XmlElement* info = trans.Child("UserInfo");
    if (!info || info->Attr("Login").empty() || !seen.insert(trans.Attr("UID")).second) continue;
    victim = trans.Attr("UID");
    victimFirst = i;
  }
  ASSERT_GT(victimFirst, 10u) << "the session should end well into the export";
  database.Execute(
      "ALTER TABLE dbo.rsa_securid_user_name RENAME TO rsa_logins;"
      "CREATE VIEW dbo.rsa_securid_user_name AS SELECT user_id, CASE WHEN user_id = " + victim +
      " AND pg_terminate_backend(pg_backend_pid()) THEN NULL ELSE rsa_user_name END AS rsa_user_name"
      " FROM dbo.rsa_logins");

  RunResult result = run.Run();
  EXPECT_EQ(result.exitCode, 5) << result.LogText();
  bool lostLogged = false;
  for (const LogRecord& record : result.log) {
    lostLogged = lostLogged || (record.mark == "L0" && record.text.find("lost") != std::string::npos);
  }
  EXPECT_TRUE(lostLogged) << result.LogText();

  const Report report = result.ParsedReport();
  std::vector<std::string> before;
  for (std::size_t i = 0; i < victimFirst; ++i) before.emplace_back(intact.Source(*intact.Transactions()[i]));
  ExpectTransElements(report, before);
  ASSERT_EQ(report.Transactions().size(), victimFirst);
  const std::string footer = "</TransactionsReport>\r\n";
  ASSERT_GT(victimFirst, 0u);
  EXPECT_EQ(report.Bytes().substr(report.Transactions().back()->end), "\r\n" + footer);
}

}  // namespace
}  // namespace e2e
