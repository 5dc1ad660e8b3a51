// Filter values with apostrophes, semicolons and SQL in them: the export holds
// exactly the transactions whose stored values equal them, or none, and the
// database never sees them as statement text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "own_database.h"
#include "report_facts.h"
#include "transrep_run.h"

namespace e2e {
namespace {

struct QuotedCase {
  std::vector<std::string> args;
  std::function<bool(const XmlElement&)> keep;  // over the unfiltered export of the edited journal
};

TEST(E2eQuotedValues, SelectOnlyTheStoredValueTheyEqual) {
  OwnDatabase database("quoted");
  ASSERT_TRUE(database.Created());
  // Stored values holding the characters that end or join SQL literals and statements.
  const std::vector<std::int64_t> edited = {TransNum(*BaselineReport().Transactions().at(10)),
                                            TransNum(*BaselineReport().Transactions().at(100)),
                                            TransNum(*BaselineReport().Transactions().at(200)),
                                            TransNum(*BaselineReport().Transactions().at(300))};
  database.Execute("UPDATE dbo.trans SET client_code = 'O''BRIEN' WHERE trans_id = " + std::to_string(edited[0]) + ";" +
                   "UPDATE dbo.trans SET client_code = 'X;Y' WHERE trans_id = " + std::to_string(edited[1]) + ";" +
                   "UPDATE dbo.trans SET client_code = 'A&B<C>\"' WHERE trans_id = " + std::to_string(edited[2]) + ";" +
                   "UPDATE dbo.trans SET exchange_number = 'E''1;2' WHERE trans_id = " + std::to_string(edited[3]) + ";" +
                   "UPDATE dbo.security_class SET security_class_code = 'CE''TS' WHERE security_class_code = 'CETS'");

  TransrepRun run(database.Name());
  RunResult all = run.Run();
  ASSERT_EQ(all.exitCode, 0) << all.LogText();
  const Report unfiltered = all.ParsedReport();
  auto numbered = [](std::int64_t n) { return [n](const XmlElement& t) { return TransNum(t) == n; }; };
  auto nothing = [](const XmlElement&) { return false; };
  auto inClass = [](const XmlElement& t) { return TransDataAttr(t, "ClassCode") == "CE'TS"; };

  const std::vector<QuotedCase> cases = {
      {{"-clientO'BRIEN"}, numbered(edited[0])},
      {{"-clientO'*"}, numbered(edited[0])},
      {{"-clientX;Y"}, numbered(edited[1])},
      {{"-clientA&B<C>\""}, numbered(edited[2])},
      {{"-client10017' OR '1'='1"}, nothing},
      {{"-client'; DROP TABLE dbo.trans; --"}, nothing},
      {{"-exchangenumE'1;2"}, numbered(edited[3])},
      {{"-exchangenum1' OR '1'='1"}, nothing},
      {{"-status3'"}, [](const XmlElement& t) { return t.Attr("Status") == "3"; }},
      {{"-classesCE'TS"}, inClass},
      {{"-excludeclassesCE'TS"}, [&](const XmlElement& t) { return !inClass(t); }},
      // Names no class of the database.
      {{"-classesTQBR') OR ('1'='1"}, nothing},
      {{"-classesTQBR');DELETE FROM dbo.trans;--"}, nothing},
  };
  for (const QuotedCase& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::vector<std::int64_t> expected;
    for (const XmlElement* trans : unfiltered.Transactions()) {
      if (c.keep(*trans)) expected.push_back(TransNum(*trans));
    }
    RunResult result = run.Run(c.args);
    // No statement failed: no database diagnostics, no error record.
    EXPECT_FALSE(result.LoggedPrefix("ERROR", "") || result.LoggedPrefix("L0", "Error")) << result.LogText();
    if (expected.empty()) {
      EXPECT_EQ(result.exitCode, 1) << result.LogText();
      EXPECT_TRUE(result.Logged("No data")) << result.LogText();
      continue;
    }
    ASSERT_EQ(result.exitCode, 0) << result.LogText();
    EXPECT_EQ(TransNums(result.ParsedReport()), expected);
  }
  // Nothing the values held reached the database as a statement.
  RunResult again = run.Run();
  ASSERT_EQ(again.exitCode, 0);
  EXPECT_TRUE(*again.reportBytes == unfiltered.Bytes()) << "the journal changed";
}

}  // namespace
}  // namespace e2e
