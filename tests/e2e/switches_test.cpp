// Switches that change what is written rather than what is selected, and the
// periods that depend on today's date.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "own_database.h"
#include "report_facts.h"
#include "transrep_run.h"

namespace e2e {
namespace {

// One instantiation of the parameterized test: name becomes the test's suffix, args go on the
// command line and general is added to [General] of the INI file.
struct NoUserInfoCase {
  std::string name;
  std::vector<std::string> args;
  std::string general;
};

class E2eNoUserInfo : public testing::TestWithParam<NoUserInfoCase> {};

// Runs the unfiltered export with the setting and checks that the same transactions come out in
// the same order. Each Trans element must then be byte for byte what WithoutUserInfo makes of its
// baseline counterpart. withInfo counts baseline transactions that carry UserInfo; if there were
// none, removing it would change nothing and the test would prove nothing.
TEST_P(E2eNoUserInfo, WritesEveryTransactionWithoutUserInfo) {
  const Report& baseline = BaselineReport();
  TransrepRun run;
  run.general = GetParam().general;
  RunResult result = run.Run(GetParam().args);
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  const Report report = result.ParsedReport();
  ASSERT_EQ(TransNums(report), TransNums(baseline));
  int withInfo = 0;
  std::vector<std::string> expected;
  for (const XmlElement* before : baseline.Transactions()) {
    if (before->Child("UserInfo")) ++withInfo;
    expected.push_back(WithoutUserInfo(baseline, *before));
  }
  ExpectTransElements(report, expected);
  EXPECT_GT(withInfo, 0);
}

// The name lambda turns each case into a test such as
// Settings/E2eNoUserInfo.WritesEveryTransactionWithoutUserInfo/Switch. The same expectation holds
// for the -nouserinfo switch and for the INI key NoUserInfo=1.
INSTANTIATE_TEST_SUITE_P(Settings, E2eNoUserInfo,
                         testing::Values(NoUserInfoCase{"Switch", {"-nouserinfo"}, ""},
                                         NoUserInfoCase{"IniKey", {}, "NoUserInfo=1\n"}),
                         [](const testing::TestParamInfo<NoUserInfoCase>& info) { return info.param.name; });

// A stored record with a tab, a carriage return, a line feed and a byte that XML 1.0
// cannot carry in its comment: as character references (a control picture for the
// last) in Data and Value, or with -encodenonchar as base64 in DataEncoded and ValueEncoded.
TEST(E2eEncodeNonChar, ControlBytesGoToTheEncodedElements) {
  // The update below changes a row, so it goes to a database of the test's own rather than the one
  // BaselineReport reads. The trans_id taken from the baseline must name the same row there.
  OwnDatabase database("nonchar");
  ASSERT_TRUE(database.Created());
  const XmlElement* chosen = nullptr;
  for (const XmlElement* trans : BaselineReport().Transactions()) {
    const XmlElement* comment = FieldNamed(*trans, "COMMENT");
    // Takes the first baseline transaction that has a COMMENT field, class code TQBR and a Data
    // text under 1000 characters.
    if (comment && TransDataAttr(*trans, "ClassCode") == "TQBR" && trans->Child("Data")->text.size() < 1000) {
      chosen = trans;
      break;
    }
  }
  ASSERT_NE(chosen, nullptr);
  // Offset of COMMENT in the record, counted from 1 as PostgreSQL's overlay counts: the sum of the
  // Size attributes of the fields before it, plus one. For example, with fields of sizes 10 and 4
  // ahead of COMMENT, commentAt is 15 and std::string::replace below starts at index 14.
  long commentAt = 1;
  for (const XmlElement& field : chosen->Child("TransData")->children) {
    if (field.Attr("Name") == "COMMENT") break;
    commentAt += std::stol(field.Attr("Size"));
  }
  std::string record = chosen->Child("Data")->text;
  // The expected Data text: the baseline record with its first four COMMENT bytes replaced exactly
  // as the database update replaces them.
  record.replace(static_cast<std::size_t>(commentAt - 1), 4, "\t\r\n\x01");
  // E'...' is a PostgreSQL escape string, so the four bytes stored are a real tab, carriage
  // return, line feed and 0x01. overlay overwrites four bytes from commentAt and keeps the
  // record's length.
  database.Execute("UPDATE dbo.trans SET trans_data = overlay(trans_data placing E'\\t\\r\\n\\x01' from " +
                   std::to_string(commentAt) + " for 4) WHERE trans_id = " + std::to_string(TransNum(*chosen)));

  TransrepRun run(database.Name());
  // -transnum limits the export to the changed transaction, so Transactions().at(0) is that
  // transaction in both runs.
  const std::vector<std::string> onlyChosen = {"-transnum" + std::to_string(TransNum(*chosen))};
  RunResult plain = run.Run(onlyChosen);
  ASSERT_EQ(plain.exitCode, 0) << plain.LogText();
  const Report plainReport = plain.ParsedReport();
  const XmlElement& asText = *plainReport.Transactions().at(0);
  // The parsed text matches the stored record, while the check two lines down looks at the bytes
  // as written. This shows that the control bytes travel as character references and not as raw
  // bytes.
  EXPECT_EQ(asText.Child("Data")->text, record);
  EXPECT_EQ(asText.Child("DataEncoded"), nullptr);
  EXPECT_NE(plainReport.Source(asText).find("&#9;&#13;&#10;&#9217;"), std::string::npos);
  // Kept to compare with the base64 value of the encoded run.
  const std::string rawComment = FieldNamed(asText, "COMMENT")->Attr("Value");
  EXPECT_EQ(rawComment.substr(0, 4), "\t\r\n\x01");

  std::vector<std::string> encodedArgs = onlyChosen;
  encodedArgs.push_back("-encodenonchar");
  RunResult encoded = run.Run(encodedArgs);
  ASSERT_EQ(encoded.exitCode, 0) << encoded.LogText();
  const Report encodedReport = encoded.ParsedReport();
  const XmlElement& asBase64 = *encodedReport.Transactions().at(0);
  // With -encodenonchar the Data element stays empty and DataEncoded carries the whole record.
  // Only the COMMENT field moves its value to ValueEncoded, with Value and PreparedValue left
  // empty.
  EXPECT_EQ(asBase64.Child("Data")->text, "");
  ASSERT_NE(asBase64.Child("DataEncoded"), nullptr);
  EXPECT_EQ(DecodeBase64(asBase64.Child("DataEncoded")->text), record);
  const XmlElement& comment = *FieldNamed(asBase64, "COMMENT");
  EXPECT_EQ(comment.Attr("Value"), "");
  EXPECT_EQ(comment.Attr("PreparedValue"), "");
  EXPECT_EQ(DecodeBase64(comment.Attr("ValueEncoded")), rawComment);
  // Fields without control bytes are written as they were.
  for (const XmlElement& field : asText.Child("TransData")->children) {
    if (field.Attr("Name") == "COMMENT") continue;
    // Each other field is looked up by name in the encoded report, and its raw element must equal
    // the plain run's element byte for byte.
    EXPECT_EQ(encodedReport.Source(*FieldNamed(asBase64, field.Attr("Name"))), plainReport.Source(field));
  }
  // A record without control bytes is written as text whatever the switch says.
  RunResult others = run.Run({"-encodenonchar", "-excludeuid" + chosen->Attr("UID")});
  ASSERT_EQ(others.exitCode, 0);
  EXPECT_EQ(others.reportBytes->find("DataEncoded"), std::string::npos);
  EXPECT_EQ(others.reportBytes->find("ValueEncoded"), std::string::npos);
}

// Formats a time by the local time zone through localtime_r. The 16-byte buffer holds a "%Y-%m-%d"
// date (10 characters) with its terminating NUL.
std::string LocalDate(std::time_t at, const char* format) {
  std::tm local{};
  localtime_r(&at, &local);
  char text[16];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Rows of the day before today (by the local clock, as the program reckons it) in a
// trading session of that day, and rows just outside it.
TEST(E2ePrevDay, ExportsTheTransactionsOfYesterday) {
  OwnDatabase database("prevday");
  ASSERT_TRUE(database.Created());
  // The neighbouring days are taken as whole multiples of 86400 seconds from now.
  const std::time_t now = std::time(nullptr);
  const std::string yesterday = LocalDate(now - 86400, "%Y-%m-%d");
  const std::string dayBefore = LocalDate(now - 2 * 86400, "%Y-%m-%d");
  const std::string today = LocalDate(now, "%Y-%m-%d");
  // Five described transactions of the last session move to a session of their own.
  std::vector<std::int64_t> moved;
  // The first five transactions of session 7005 in baseline order; their numbers index the times
  // below.
  for (const XmlElement* trans : BaselineReport().Transactions()) {
    if (trans->Attr("SessionID") == "7005" && moved.size() < 5) moved.push_back(TransNum(*trans));
  }
  ASSERT_EQ(moved.size(), 5u);
  // The times pair with moved in order: one second before yesterday, its first second, noon, its
  // last second, and the first second of today. Only moved[1] to moved[3] fall inside yesterday.
  const std::vector<std::string> times = {dayBefore + " 23:59:59", yesterday + " 00:00:00", yesterday + " 12:00:00",
                                          yesterday + " 23:59:59", today + " 00:00:00"};
  // Creates session 9001 dated yesterday. It copies the transaction and field descriptions of
  // session 7005 under the new session id, so the moved transactions are still described after
  // their session changes.
  std::string sql =
      "INSERT INTO dbo.sessions VALUES (9001, '" + yesterday + "');"
      "INSERT INTO dbo.trans_desc SELECT trans_id, 9001, class_id, trans_description, trans_description_eng,"
      " fields_num, flags, trans_info, trans_info_ex FROM dbo.trans_desc WHERE sessionid = 7005;"
      "INSERT INTO dbo.trans_field_desc SELECT trans_id, 9001, class_id, field_no, field_name, field_desc,"
      " field_desc_eng, default_value, flags, field_size, field_type, enum_count, enum_values, enum_values_eng,"
      " field_info, field_info_ex FROM dbo.trans_field_desc WHERE sessionid = 7005;";
  for (std::size_t i = 0; i < moved.size(); ++i) {
    sql += "UPDATE dbo.trans SET session_id = 9001, server_time = '" + times[i] + "', reply_time = NULL"
           " WHERE trans_id = " + std::to_string(moved[i]) + ";";
  }
  database.Execute(sql);

  TransrepRun run(database.Name());
  struct PrevDayCase {
    std::vector<std::string> args;
    std::string period;  // [General] Period
    std::vector<std::int64_t> expected;
  };
  // The switch is written in lower and upper case, and the INI Period=prevday is used alone.
  // kDemoPeriod stays in the INI file for the switch cases, so the switch has to win over it. The
  // last case adds an 11:00 to 13:00 window, which only the noon row passes.
  const std::vector<PrevDayCase> cases = {
      {{"-periodprevday"}, kDemoPeriod, {moved[1], moved[2], moved[3]}},
      {{"-PERIODprevday"}, kDemoPeriod, {moved[1], moved[2], moved[3]}},
      {{}, "prevday", {moved[1], moved[2], moved[3]}},
      {{"-periodprevday110000-130000"}, kDemoPeriod, {moved[2]}},
  };
  for (const PrevDayCase& c : cases) {
    // Labels failures with the switch or, when there is none, the INI period.
    SCOPED_TRACE(c.args.empty() ? c.period : c.args.front());
    run.period = c.period;
    RunResult result = run.Run(c.args);
    ASSERT_EQ(result.exitCode, 0) << result.LogText();
    const Report report = result.ParsedReport();
    EXPECT_EQ(TransNums(report), c.expected);
    // The report's dates, and each transaction's TradeDate and TavoDate, are yesterday in every
    // case, the time window included.
    EXPECT_EQ(report.Root().Attr("StartDate"), yesterday);
    EXPECT_EQ(report.Root().Attr("EndDate"), yesterday);
    for (const XmlElement* trans : report.Transactions()) {
      EXPECT_EQ(trans->Attr("TradeDate"), yesterday);
      EXPECT_EQ(trans->Attr("TavoDate"), yesterday);
    }
  }
}

// With DisplayTimeout 0 and DebugLevel 10 each second of the export that passes
// gives one progress record, after the transaction that crossed into it. Logins
// that take a while to look up make the export last a few seconds.
TEST(E2eProgress, OneRecordPerSecondAtLevel10) {
  OwnDatabase database("progress");
  ASSERT_TRUE(database.Created());
  // Renames the login table and puts a view of the old name in its place. The view passes every
  // rsa_user_name through a function that sleeps 0.3 s, so each login lookup slows the export
  // without changing its result.
  database.Execute(
      "CREATE FUNCTION dbo.slow_login(login text) RETURNS text LANGUAGE plpgsql AS"
      " $$ BEGIN PERFORM pg_sleep(0.3); RETURN login; END $$;"
      "ALTER TABLE dbo.rsa_securid_user_name RENAME TO rsa_logins;"
      "CREATE VIEW dbo.rsa_securid_user_name AS SELECT user_id, dbo.slow_login(rsa_user_name) AS rsa_user_name"
      " FROM dbo.rsa_logins");
  TransrepRun run(database.Name());
  run.general = "DisplayTimeout=0\nDebugLevel=10\n";
  RunResult result = run.Run();
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  const std::size_t total = result.ParsedReport().Transactions().size();
  // The final summary is an L0 record with the total; the progress records below share its wording
  // but are marked L10.
  EXPECT_TRUE(result.Logged("Exported " + std::to_string(total) + " transaction(s)"));

  const std::regex progress(R"(Exported (\d+) transaction\(s\))");
  std::vector<LogRecord> records;
  for (const LogRecord& record : result.log) {
    if (record.mark == "L10") records.push_back(record);
  }
  // Two progress records mean the export crossed at least one second boundary, which the slow
  // logins are there to make happen.
  ASSERT_GE(records.size(), 2u) << result.LogText();
  std::size_t lastCount = 0;
  std::string lastSecond;
  // Across the progress records the count must rise strictly and never pass the total. No two
  // records may share a second, compared by the time without milliseconds.
  for (const LogRecord& record : records) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(record.text, match, progress)) << record.text;
    const std::size_t count = std::stoul(match[1]);
    EXPECT_GT(count, lastCount);
    EXPECT_LE(count, total);
    EXPECT_NE(record.time, lastSecond) << "two progress records in one second";
    lastCount = count;
    lastSecond = record.time;
  }

  // Below level 10 the progress is not logged.
  run.general = "DisplayTimeout=0\n";
  // The same run without DebugLevel=10 must write no L10 record at all.
  RunResult quiet = run.Run();
  ASSERT_EQ(quiet.exitCode, 0);
  for (const LogRecord& record : quiet.log) EXPECT_NE(record.mark, "L10") << record.text;
}

}  // namespace
}  // namespace e2e
