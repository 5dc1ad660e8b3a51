// The database session ends in the middle of an export: the run ends with code 5,
// says so in the log, and leaves a well-formed report of the transactions written
// before, each whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "own_database.h"
#include "transrep_run.h"

namespace e2e {
namespace {

bool LostConnectionLogged(const RunResult& result) {
  for (const LogRecord& record : result.log) {
    if (record.mark == "L0" && record.text.find("lost") != std::string::npos) return true;
  }
  return false;
}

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
  EXPECT_TRUE(LostConnectionLogged(result)) << result.LogText();

  const Report report = result.ParsedReport();
  std::vector<std::string> before;
  for (std::size_t i = 0; i < victimFirst; ++i) before.emplace_back(intact.Source(*intact.Transactions()[i]));
  ExpectTransElements(report, before);
  ASSERT_EQ(report.Transactions().size(), victimFirst);
  const std::string footer = "</TransactionsReport>\r\n";
  ASSERT_GT(victimFirst, 0u);
  EXPECT_EQ(report.Bytes().substr(report.Transactions().back()->end), "\r\n" + footer);
}

// The transaction numbers of the main statement's rows in the order it delivers them,
// the rows that no report shows (no description) included.
std::vector<std::int64_t> MainStatementRows(const std::string& database) {
  std::vector<std::int64_t> numbers;
  for (const auto& row : Psql(database, "SELECT t.trans_id FROM dbo.trans t JOIN dbo.sessions s"
                                        " ON t.session_id = s.sessionid ORDER BY t.trans_id")) {
    numbers.push_back(std::stoll(row.at(0)));
  }
  return numbers;
}

// Where the session ends: the index of the main statement's row at whose fetch it
// ends, given the rows, the numbers of those the filtered export holds, and the
// rows fetched at a time; 0 when the journal has no such row.
using PickRow = std::size_t (*)(const std::vector<std::int64_t>& rows, const std::set<std::int64_t>& exported,
                                std::size_t blockRows);

// The first row that begins a block, follows a row the export leaves out, and
// comes after one it writes.
std::size_t AfterASkippedRow(const std::vector<std::int64_t>& rows, const std::set<std::int64_t>& exported,
                             std::size_t blockRows) {
  bool written = false;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    written = written || exported.count(rows[i - 1]) != 0;
    if (written && i % blockRows == 0 && exported.count(rows[i - 1]) == 0) return i;
  }
  return 0;
}

// The last row that begins a block and comes before every row the export writes.
std::size_t BeforeAnyExported(const std::vector<std::int64_t>& rows, const std::set<std::int64_t>& exported,
                              std::size_t blockRows) {
  std::size_t first = 0;
  while (first < rows.size() && exported.count(rows[first]) == 0) ++first;
  return first / blockRows * blockRows;
}

std::size_t InTheFirstBlock(const std::vector<std::int64_t>&, const std::set<std::int64_t>&, std::size_t blockRows) {
  return blockRows / 2;
}

struct LostAtFetchCase {
  std::string name;
  std::size_t blockRows;  // [TAVO_DB] FetchBlockRows
  PickRow pick;
  bool reportLeft;  // false when the session ends before the report is begun
};

// The session ends while the main statement's rows are fetched (the server hands
// out one row a round trip), right after a row that the class filter leaves out,
// or in the first block: whatever was written before, the run ends with code 5 and
// says that the connection was lost, never as a finished or empty export. The
// report holds exactly the transactions of the rows before.
TEST(E2eLostConnection, AFetchThatFailsAfterASkippedRowEndsWithCode5) {
  OwnDatabase database("lostfetch");
  ASSERT_TRUE(database.Created());
  const std::vector<std::string> args{"-classesTQBR"};
  TransrepRun run(database.Name());
  run.tavoDb["AdditionalParameters"] += ";UseDeclareFetch=1;Fetch=1";
  RunResult intactRun = run.Run(args);
  ASSERT_EQ(intactRun.exitCode, 0) << intactRun.LogText();
  const Report intact = intactRun.ParsedReport();
  std::set<std::int64_t> exported;
  for (const XmlElement* trans : intact.Transactions()) exported.insert(TransNum(*trans));
  const std::vector<std::int64_t> rows = MainStatementRows(database.Name());

  // Plans that hand out each row as it is read, so that the server reaches the row
  // that ends the session only when the program fetches it.
  database.Execute("ALTER DATABASE " + database.Name() +
                   " SET enable_sort = off; ALTER DATABASE " + database.Name() + " SET enable_hashjoin = off;"
                   " ALTER DATABASE " + database.Name() + " SET enable_mergejoin = off;"
                   " ALTER TABLE dbo.trans RENAME TO trans_kept");
  const LostAtFetchCase cases[] = {{"RowByRowAfterARowWritten", 1, AfterASkippedRow, true},
                                   {"RowByRowBeforeAnyRowWritten", 1, BeforeAnyExported, true},
                                   {"InBlocksAfterARowWritten", 5, AfterASkippedRow, true},
                                   {"InBlocksBeforeAnyRowWritten", 5, BeforeAnyExported, true},
                                   {"InTheFirstBlock", 5, InTheFirstBlock, false}};
  for (const LostAtFetchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t at = c.pick(rows, exported, c.blockRows);
    ASSERT_GT(at, 0u) << "the journal has no row where the session should end";
    database.Execute("CREATE OR REPLACE VIEW dbo.trans AS SELECT * FROM dbo.trans_kept WHERE CASE WHEN trans_id = " +
                     std::to_string(rows[at]) + " THEN NOT pg_terminate_backend(pg_backend_pid()) ELSE true END");
    run.tavoDb["FetchBlockRows"] = std::to_string(c.blockRows);

    RunResult result = run.Run(args);
    EXPECT_EQ(result.exitCode, 5) << result.LogText();
    EXPECT_TRUE(LostConnectionLogged(result)) << result.LogText();
    ASSERT_EQ(result.reportBytes.has_value(), c.reportLeft);
    if (!c.reportLeft) continue;
    std::vector<std::string> before;
    for (const XmlElement* trans : intact.Transactions()) {
      if (TransNum(*trans) < rows[at]) before.emplace_back(intact.Source(*trans));
    }
    if (c.pick == AfterASkippedRow) {
      EXPECT_FALSE(before.empty());
    }
    ExpectTransElements(result.ParsedReport(), before);
  }
}

}  // namespace
}  // namespace e2e
