// The report does not depend on how the rows reach the program: one at a time
// without a cursor, each transaction's continuations and stop-order links read
// with a statement of its own, as the program always could; or in blocks
// through a cursor, what the transactions of a block need read for them all at
// once. Byte for byte, on the fixture's journal and on a larger one whose blocks
// are full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "transrep_run.h"

namespace e2e {
namespace {

struct FetchPath {
  const char* name;
  const char* fetchBlockRows;        // [TAVO_DB] FetchBlockRows, or empty for the default
  const char* connectionAttributes;  // appended to AdditionalParameters
};

const FetchPath kOneByOne{"one row at a time without a cursor", "1", ";UseDeclareFetch=0"};
const std::vector<FetchPath> kOtherPaths{
    {"blocks through the default cursor", "", ""},
    // Blocks that end in the middle of the driver's round trips, and ranges of a few rows.
    {"blocks of 7 rows through a cursor of 5", "7", ";UseDeclareFetch=1;Fetch=5"},
};

std::string ReportBy(const std::string& database, const FetchPath& path) {
  TransrepRun run(database);
  run.general = "StopOrderExtraInfo=1\nBaseStopOrder=1\n";
  if (*path.fetchBlockRows != '\0') run.tavoDb["FetchBlockRows"] = path.fetchBlockRows;
  run.tavoDb["AdditionalParameters"] += path.connectionAttributes;
  RunResult result = run.Run();
  EXPECT_EQ(result.exitCode, 0) << path.name << "\n" << result.LogText();
  return result.reportBytes.value_or("");
}

void ExpectTheSameReportOnEveryPath(const std::string& database) {
  const std::string expected = ReportBy(database, kOneByOne);
  // The journal holds what the ranges read: long records and stop-order links.
  ASSERT_NE(expected.find("<StopOrderData "), std::string::npos);
  ASSERT_NE(expected.find("BaseStopOrder=\""), std::string::npos);
  const Report report(expected);
  std::vector<std::string> elements;
  std::size_t longRecords = 0;
  for (const XmlElement* trans : report.Transactions()) {
    elements.emplace_back(report.Source(*trans));
    longRecords += trans->Child("Data")->text.size() >= 1000;
  }
  ASSERT_GE(longRecords, 2u);
  for (const FetchPath& path : kOtherPaths) {
    SCOPED_TRACE(path.name);
    const std::string written = ReportBy(database, path);
    EXPECT_TRUE(written == expected) << written.size() << " bytes written, " << expected.size() << " expected";
    // Where they differ, by element.
    if (written != expected) ExpectTransElements(Report(written), elements);
  }
}

TEST(E2eFetchPaths, TheFixturesJournalGivesTheSameReport) { ExpectTheSameReportOnEveryPath(""); }

TEST(E2eFetchPaths, ALargerJournalGivesTheSameReport) {
  OwnDatabase database("fetchpaths", 3000, 7);
  ASSERT_TRUE(database.Created());
  ExpectTheSameReportOnEveryPath(database.Name());
}

// The main statement is read on a connection of its own when the server grants
// one; a server that allows a single connection gets the same report over it.
TEST(E2eFetchPaths, OneConnectionGivesTheSameReport) {
  OwnDatabase database("oneconnection", 3000, 7);
  ASSERT_TRUE(database.Created());
  const std::string expected = ReportBy(database.Name(), kOtherPaths.front());
  database.Execute("ALTER DATABASE " + database.Name() + " CONNECTION LIMIT 1");
  TransrepRun run(database.Name());
  run.general = "StopOrderExtraInfo=1\nBaseStopOrder=1\nDebugLevel=10\n";
  RunResult result = run.Run();
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  EXPECT_TRUE(result.LoggedPrefix("L10", "The rows are read over the one connection")) << result.LogText();
  EXPECT_TRUE(result.reportBytes == expected);
}

}  // namespace
}  // namespace e2e
