// How an export ends: its exit code, the log record that says why, and what is left
// of the report. Failures of the database are made in a database of the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "own_database.h"
#include "report_facts.h"
#include "transrep_run.h"

namespace e2e {
namespace {

bool LoggedContaining(const RunResult& result, const std::string& part) {
  for (const LogRecord& record : result.log) {
    if (record.mark == "L0" && record.text.find(part) != std::string::npos) return true;
  }
  return false;
}

struct EndingCase {
  std::string name;
  std::vector<std::string> args;
  std::function<void(TransrepRun&)> configure;  // changes to the INI file
  int exitCode;
  std::string logged;  // part of a level-0 record
};

std::vector<EndingCase> EndingCases() {
  auto none = [](TransrepRun&) {};
  return {
      {"NothingSelected", {"-clientNOBODY"}, none, 1, "No data"},
      {"EverythingFilteredOut", {"-firmsNOFIRM"}, none, 1, "No data"},
      {"UnknownClass", {"-classesNOCLASS"}, none, 1, "No data"},
      {"WrongPort", {}, [](TransrepRun& r) { r.tavoDb["AdditionalParameters"] = "Port=1;"; }, 2, "Error: "},
      {"WrongPassword", {}, [](TransrepRun& r) { r.tavoDb["Password"] = "not-the-password"; }, 2, "Error: "},
      {"UnknownDatabase", {}, [](TransrepRun& r) { r.tavoDb["DataBase"] = "no_such_database_e2e"; }, 2, "Error: "},
      {"OutputInAMissingFolder", {}, [](TransrepRun& r) { r.output = r.Dir().File("missing/out.xml"); },
       4, "[1074]"},
      {"WrongLanguage", {}, [](TransrepRun& r) { r.general = "Language=de\n"; }, 5,
       "Wrong transaction language was set. Valid are \"ru\", \"en\"."},
      {"InvalidUser", {"-uid1001,abc"}, none, 6, "Invalid UID [abc]"},
      {"InvalidTransactionNumber", {"-transnum5,6x"}, none, 6, "Invalid TransNum [6x]"},
      {"InvalidOrderNumber", {"-ordernum7000000003;DELETE"}, none, 6, "Invalid OrderNum [7000000003;DELETE]"},
      {"NoDatabaseName", {}, [](TransrepRun& r) { r.tavoDb.erase("DataBase"); }, 6, "Error: DataBase not specified"},
  };
}

class E2eEndings : public testing::TestWithParam<EndingCase> {};

// Runs that end before a transaction is written leave no report.
TEST_P(E2eEndings, EndWithTheirCodeAndLeaveNoReport) {
  TransrepRun run;
  GetParam().configure(run);
  RunResult result = run.Run(GetParam().args);
  EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.LogText();
  EXPECT_TRUE(LoggedContaining(result, GetParam().logged)) << result.LogText();
  EXPECT_FALSE(result.reportBytes.has_value());
  EXPECT_FALSE(std::filesystem::exists(run.Dir().File("missing")));
}

INSTANTIATE_TEST_SUITE_P(Runs, E2eEndings, testing::ValuesIn(EndingCases()),
                         [](const testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

std::size_t RecordsContaining(const RunResult& result, const std::string& part) {
  std::size_t count = 0;
  for (const LogRecord& record : result.log) count += record.text.find(part) != std::string::npos;
  return count;
}

// Stores a database password in the run's vault, as an administrator would, and
// spoils the vault file, so that the vault fails to give it.
void DamageVault(TransrepRun& run) {
  const std::string vault = run.Dir().File("vault");
  FILE* tool = popen(("PWVAULT_DIR='" + vault + "' '" PWVAULT_TOOL "' set transrep TAVO_DB.Password").c_str(), "w");
  ASSERT_NE(tool, nullptr);
  fputs("vault-secret\n", tool);
  ASSERT_EQ(pclose(tool), 0);
  const std::string file = vault + "/vault.dat";
  std::string bytes = testsupport::ReadBytes(file);
  bytes[bytes.size() / 2] ^= 0x55;
  testsupport::WriteBytes(file, bytes);
}

// Connection settings that end the run end it when they are first read, before
// anything else is prepared: with code 6 and the reason logged once, whatever
// else is wrong with the settings.
TEST(E2eInvalidConnectionSettings, EndTheRunAtOnceWithCode6) {
  const std::vector<std::pair<std::function<void(TransrepRun&)>, std::string>> cases = {
      {[](TransrepRun& r) { r.tavoDb.erase("DataBase"); }, "Error: DataBase not specified"},
      {DamageVault, "Error:(TAVO_DB)(Password) PasswordsStorage error ["},
  };
  for (const auto& [configure, record] : cases) {
    for (const char* general : {"CheckSign=1\n", "Language=de\nCheckSign=1\n"}) {
      SCOPED_TRACE(record + " with " + general);
      TransrepRun run;
      run.general = general;
      configure(run);
      RunResult result = run.Run();
      EXPECT_EQ(result.exitCode, 6) << result.LogText();
      EXPECT_EQ(RecordsContaining(result, record), 1u) << result.LogText();
      EXPECT_EQ(RecordsContaining(result, "crypto"), 0u) << result.LogText();
      EXPECT_EQ(RecordsContaining(result, "language"), 0u) << result.LogText();
      EXPECT_FALSE(result.reportBytes.has_value());
    }
  }
}

// The elements of the intact journal's report before the first one that `stop` names.
std::vector<std::string> ElementsBefore(const Report& intact, const std::function<bool(const XmlElement&)>& stop) {
  std::vector<std::string> elements;
  for (const XmlElement* trans : intact.Transactions()) {
    if (stop(*trans)) return elements;
    elements.emplace_back(intact.Source(*trans));
  }
  ADD_FAILURE() << "no transaction of the intact report is where the failure should happen";
  return elements;
}

struct BrokenDatabaseCase {
  std::string name;
  std::vector<std::string> args;
  std::string general;
  // SQL that breaks the database, and SQL that mends it, for a transaction number
  // taken from the intact report.
  std::function<std::int64_t(const Report& intact)> pick;
  std::function<std::string(std::int64_t)> breakSql;
  std::string mendSql;
  int exitCode;
  std::string logged;
  // The report's Trans elements; nullopt when the run must leave no report.
  std::function<std::optional<std::vector<std::string>>(const Report& intact, std::int64_t picked)> expected;
};

std::int64_t Nothing(const Report&) { return 0; }

// The transaction number of the middle one of the intact report's transactions that `of` names.
std::function<std::int64_t(const Report&)> MiddleOne(std::function<bool(const XmlElement&)> of) {
  return [of](const Report& intact) -> std::int64_t {
    std::vector<std::int64_t> numbers;
    for (const XmlElement* trans : intact.Transactions()) {
      if (of(*trans)) numbers.push_back(TransNum(*trans));
    }
    if (numbers.size() < 3) {
      ADD_FAILURE() << "the journal has too few transactions of the kind";
      return 0;
    }
    return numbers[numbers.size() / 2];
  };
}

bool HasLongRecord(const XmlElement& trans) { return trans.Child("Data")->text.size() >= 1000; }
// Written only for a transaction that has a STOP_ORDERS row.
bool HasStopOrderLinks(const XmlElement& trans) { return trans.Child("StopOrderData") != nullptr; }

auto StopAt(std::int64_t number) {
  return [number](const XmlElement& trans) { return TransNum(trans) == number; };
}

std::vector<BrokenDatabaseCase> BrokenDatabaseCases() {
  auto noReport = [](const Report&, std::int64_t) -> std::optional<std::vector<std::string>> { return std::nullopt; };
  auto emptyReport = [](const Report&, std::int64_t) -> std::optional<std::vector<std::string>> {
    return std::vector<std::string>{};
  };
  auto beforePicked = [](const Report& intact, std::int64_t picked) -> std::optional<std::vector<std::string>> {
    return ElementsBefore(intact, StopAt(picked));
  };
  return {
      {"MainStatementFails", {}, "", Nothing,
       [](std::int64_t) { return "ALTER TABLE dbo.sessions RENAME TO sessions_away"; },
       "ALTER TABLE dbo.sessions_away RENAME TO sessions", 5, "[1059]", noReport},
      {"ClassFilterFails", {"-classesTQBR"}, "", Nothing,
       [](std::int64_t) { return "ALTER TABLE dbo.security_class RENAME TO security_class_away"; },
       "ALTER TABLE dbo.security_class_away RENAME TO security_class", 5, "[1093]", emptyReport},
      {"ExcludedClassFilterFails", {"-excludeclassesTQBR"}, "", Nothing,
       [](std::int64_t) { return "ALTER TABLE dbo.security_class RENAME TO security_class_away"; },
       "ALTER TABLE dbo.security_class_away RENAME TO security_class", 5, "[1129]", emptyReport},
      // The continuation of one long record in the middle of the journal cannot be read.
      {"LongRecordCannotBeRead", {}, "", MiddleOne(HasLongRecord),
       [](std::int64_t n) {
         const std::string id = std::to_string(n);
         return "ALTER TABLE dbo.trans_data RENAME TO trans_data_kept;"
                "CREATE VIEW dbo.trans_data AS SELECT trans_id, part,"
                " CASE WHEN trans_id = " + id + " THEN (1 / (trans_id - " + id + "))::text ELSE trans_data1 END"
                " AS trans_data1, trans_data2, trans_data3, trans_data4, pure_trans_data1, pure_trans_data2,"
                " pure_trans_data3, pure_trans_data4 FROM dbo.trans_data_kept";
       },
       "DROP VIEW dbo.trans_data; ALTER TABLE dbo.trans_data_kept RENAME TO trans_data", 5, "[750]", beforePicked},
      // The stop-order links of one transaction in the middle of the journal cannot be read.
      {"StopOrderLinksCannotBeRead", {}, "StopOrderExtraInfo=1\n", MiddleOne(HasStopOrderLinks),
       [](std::int64_t n) {
         const std::string id = std::to_string(n);
         return "ALTER TABLE dbo.stop_orders RENAME TO stop_orders_kept;"
                "CREATE VIEW dbo.stop_orders AS SELECT stop_order_id, trans_id, set_time,"
                " CASE WHEN trans_id = " + id + " THEN 1 / (trans_id - " + id + ") ELSE linked_order END"
                " AS linked_order, result_order_num, generated_trans_id FROM dbo.stop_orders_kept";
       },
       "DROP VIEW dbo.stop_orders; ALTER TABLE dbo.stop_orders_kept RENAME TO stop_orders", 5, "Error sorder [1587]",
       beforePicked},
      {"ClassRecordMissing", {}, "",
       [](const Report& intact) -> std::int64_t {
         for (const XmlElement* trans : intact.Transactions()) {
           if (TransDataAttr(*trans, "ClassCode") == "SPBFUT") return TransNum(*trans);
         }
         return 0;
       },
       [](std::int64_t) {
         return "CREATE TABLE dbo.class_kept AS SELECT * FROM dbo.security_class WHERE security_class_code = 'SPBFUT';"
                "DELETE FROM dbo.security_class WHERE security_class_code = 'SPBFUT'";
       },
       "INSERT INTO dbo.security_class SELECT * FROM dbo.class_kept; DROP TABLE dbo.class_kept", 6,
       "Error line: [1604] CClassData was nullptr", beforePicked},
      // A user lookup that fails costs the element its UserInfo, nothing more.
      {"UserLookupFails", {}, "", Nothing, [](std::int64_t) { return "ALTER TABLE dbo.users RENAME TO users_away"; },
       "ALTER TABLE dbo.users_away RENAME TO users", 0, "[174]",
       [](const Report& intact, std::int64_t) -> std::optional<std::vector<std::string>> {
         std::vector<std::string> elements;
         for (const XmlElement* trans : intact.Transactions()) elements.push_back(WithoutUserInfo(intact, *trans));
         return elements;
       }},
  };
}

// Each case breaks the database, runs the export, and mends the database again, so
// that the cases can share one database of their own.
TEST(E2eBrokenDatabase, EndsWithTheCodeOfTheFailureAndAWellFormedReport) {
  OwnDatabase database("endings");
  ASSERT_TRUE(database.Created());
  for (const BrokenDatabaseCase& c : BrokenDatabaseCases()) {
    SCOPED_TRACE(c.name);
    TransrepRun run(database.Name());
    run.general = c.general;
    RunResult intactRun = run.Run(c.args);
    ASSERT_EQ(intactRun.exitCode, 0) << intactRun.LogText();
    const Report intact = intactRun.ParsedReport();
    const std::int64_t picked = c.pick(intact);

    database.Execute(c.breakSql(picked));
    RunResult result = run.Run(c.args);
    database.Execute(c.mendSql);

    EXPECT_EQ(result.exitCode, c.exitCode) << result.LogText();
    EXPECT_TRUE(LoggedContaining(result, c.logged)) << result.LogText();
    std::optional<std::vector<std::string>> expected = c.expected(intact, picked);
    ASSERT_EQ(result.reportBytes.has_value(), expected.has_value());
    if (!expected) continue;
    const Report report = result.ParsedReport();
    ExpectTransElements(report, *expected);
    // The report ends with its footer right after the last whole Trans element.
    const std::string footer = "</TransactionsReport>\r\n";
    const std::string& bytes = report.Bytes();
    ASSERT_GE(bytes.size(), footer.size());
    EXPECT_EQ(bytes.substr(bytes.size() - footer.size()), footer);
    const std::size_t bodyEnd = report.Transactions().empty() ? bytes.find(">\r\n", report.Root().begin) + 3
                                                                : report.Transactions().back()->end + 2;
    EXPECT_EQ(bytes.size(), bodyEnd + footer.size());
  }
}

}  // namespace
}  // namespace e2e
