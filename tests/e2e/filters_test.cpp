// Every filter of an export against the demo journal: the filtered report holds
// exactly the transactions of the unfiltered one that the filter names, each
// written byte for byte as there.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "own_database.h"
#include "report_facts.h"
#include "transrep_run.h"

namespace e2e {
namespace {

using Keep = std::function<bool(const XmlElement&)>;

// The name becomes the test's suffix through the INSTANTIATE_TEST_SUITE_P lambda, so it may hold
// only letters, digits and underscores.
struct FilterCase {
  std::string name;
  std::vector<std::string> args;
  Keep keep;  // true for the transactions of the unfiltered export that the filter leaves in
};

// Description flags that mark types with a security code.
constexpr std::uint32_t kSecurityTypes = 0xA800A00C;

// The set is captured by value, so the predicate stays valid after the call returns.
Keep AttrIn(const char* attribute, std::set<std::string> values) {
  return [=](const XmlElement& t) { return In(values, t.Attr(attribute)); };
}

// Like AttrIn, but it reads the attribute from the transaction's TransData child through
// TransDataAttr.
Keep TransDataIn(const char* attribute, std::set<std::string> values) {
  return [=](const XmlElement& t) { return In(values, TransDataAttr(t, attribute)); };
}

Keep Not(Keep keep) {
  return [=](const XmlElement& t) { return !keep(t); };
}

// compare with a length of prefix.size() gives a prefix test. With "1002", "10021" passes and
// "100" fails, because a shorter code compares unequal.
Keep ClientStartsWith(std::string prefix) {
  return [=](const XmlElement& t) { return t.Attr("ClientCode").compare(0, prefix.size(), prefix) == 0; };
}

// Every bit of the mask must be set. The mask 0x208 accepts flags 0x20C and rejects 0x200.
Keep FlagsAll(std::uint32_t mask) {
  return [=](const XmlElement& t) { return (Flags(t) & mask) == mask; };
}
// Any one bit of the mask suffices, so 0x2008 accepts flags 0x8.
Keep FlagsAny(std::uint32_t mask) {
  return [=](const XmlElement& t) { return (Flags(t) & mask) != 0; };
}
// The flags must equal the mask, so mask 4 rejects flags 0x44.
Keep FlagsExact(std::uint32_t mask) {
  return [=](const XmlElement& t) { return Flags(t) == mask; };
}

// A transaction of a type with a security code whose SECCODE or CO_SECCODE is in the set.
bool NamesSecurity(const XmlElement& t, const std::set<std::string>& codes) {
  // Trimmed values are used, so a field that is all blanks counts as empty. An empty code is never
  // looked up in the set.
  const std::string code = TrimmedFieldValue(t, "SECCODE");
  const std::string conditionCode = TrimmedFieldValue(t, "CO_SECCODE");
  // Only types whose flags share a bit with kSecurityTypes can match. The rest never count as
  // naming a security, so the excluding case keeps them.
  return (Flags(t) & kSecurityTypes) != 0 &&
         ((!code.empty() && In(codes, code)) || (!conditionCode.empty() && In(codes, conditionCode)));
}

Keep ReplyContains(std::string upperCaseUtf8) {
  // A transaction without a Reply child never matches. The argument must already be upper-case,
  // because only the reply text goes through Upper1251.
  return [=](const XmlElement& t) {
    const XmlElement* reply = t.Child("Reply");
    return reply && Upper1251(reply->text).find(W(upperCaseUtf8)) != std::string::npos;
  };
}

Keep ServerTimeBetween(std::string fromDate, std::int64_t fromMicros, std::string toDate, std::int64_t toMicros) {
  return [=](const XmlElement& t) {
    // The pairs compare lexicographically: the date string first, then the microseconds within the
    // day. Both ends are inclusive.
    auto at = std::make_pair(ServerDate(t), ServerMicros(t));
    return at >= std::make_pair(fromDate, fromMicros) && at <= std::make_pair(toDate, toMicros);
  };
}

Keep TimeOfDayBetween(std::int64_t from, std::int64_t to) {
  // The date is ignored here, so the window applies on every day of the period. Both ends are
  // inclusive.
  return [=](const XmlElement& t) { return ServerMicros(t) >= from && ServerMicros(t) <= to; };
}

std::vector<FilterCase> FilterCases() {
  // This is the upper bound when a period gives a day or a start time but no end time.
  const std::int64_t endOfDay = Micros(23, 59, 59);
  return {
      {"Users", {"-uid1001,1011"}, AttrIn("UID", {"1001", "1011"})},
      {"ExcludedUsers", {"-excludeuid1099,1002"}, Not(AttrIn("UID", {"1099", "1002"}))},
      {"UsersWinOverExcludedUsers", {"-excludeuid1001", "-UID1001,1003"}, AttrIn("UID", {"1001", "1003"})},
      {"ClientCode", {"-client10017"}, AttrIn("ClientCode", {"10017"})},
      {"ClientCyrillic", {"-clientБС-7788"}, AttrIn("ClientCode", {W("БС-7788")})},
      {"ClientMaskAtEnd", {"-client1002*"}, ClientStartsWith("1002")},
      {"ClientMaskCyrillic", {"-clientКЛ-*"}, ClientStartsWith(W("КЛ-"))},
      {"ClientMaskAtStart", {"-client*0042"}, AttrIn("ClientCode", {W("ИК-0042")})},
      {"Statuses", {"-status24"}, AttrIn("Status", {"2", "4"})},
      {"TransactionNumbers", {"-transnum5,17,250"}, AttrIn("TransNum", {"5", "17", "250"})},
      {"OrderNumbers", {"-ordernum7000000003,7000000010"}, AttrIn("OrderNum", {"7000000003", "7000000010"})},
      // The statement selects order 7000000003 for the item 07000000003, but the item
      // names no order number as written: only types that link orders keep the rows.
      {"OrderNumbersAsWritten", {"-ordernum07000000003,7000000010"},
       [](const XmlElement& t) {
         // FlagsAny(0x4003) builds a predicate and calls it on t at once.
         return t.Attr("OrderNum") == "7000000010" || (t.Attr("OrderNum") == "7000000003" && FlagsAny(0x4003)(t));
       }},
      {"ExchangeNumbers", {"-exchangenum1007000000003,1007000000010"},
       AttrIn("ExchangeNum", {"1007000000003", "1007000000010"})},
      {"Classes", {"-classes CETS , SPBFUT"}, TransDataIn("ClassCode", {"CETS", "SPBFUT"})},
      {"ExcludedClasses", {"-excludeclassesTQBR,PSTQ"}, Not(TransDataIn("ClassCode", {"TQBR", "PSTQ"}))},
      {"ClassesWinOverExcludedClasses", {"-excludeclassesCETS", "-classesCETS"}, TransDataIn("ClassCode", {"CETS"})},
      {"Securities", {"-securitiesGAZP,SiH4"}, [](const XmlElement& t) { return NamesSecurity(t, {"GAZP", "SiH4"}); }},
      {"ExcludedSecurities", {"-excludesecuritiesSBER"},
       [](const XmlElement& t) { return !NamesSecurity(t, {"SBER"}); }},
      {"Firms", {"-firmsMC0002500000,SPBFUT000B2"},
       [](const XmlElement& t) { return In({"MC0002500000", "SPBFUT000B2"}, FirmOf(t)); }},
      {"ExcludedFirms", {"-excludefirmsMC0138200000"}, [](const XmlElement& t) { return FirmOf(t) != "MC0138200000"; }},
      {"InfoTypes", {"-TransInfoType1,3"}, TransDataIn("InfoType", {"1", "3"})},
      {"ExcludedInfoTypes", {"-ExcludeTransInfoType2"}, Not(TransDataIn("InfoType", {"2"}))},
      {"ExtendedInfoTypes", {"-TransInfoExType7,12"}, TransDataIn("InfoExType", {"7", "12"})},
      {"ExcludedExtendedInfoTypes", {"-ExcludeTransInfoExType1"}, Not(TransDataIn("InfoExType", {"1"}))},
      {"FlagsAll", {"-transflags0x4"}, FlagsAll(0x4)},
      {"FlagsAllOfSeveral", {"-transflags0x200,8,all"}, FlagsAll(0x208)},
      {"FlagsAny", {"-transflags0x2000,8,any"}, FlagsAny(0x2008)},
      {"FlagsExact", {"-transflags4,exact"}, FlagsExact(0x4)},
      {"ExcludedFlagsAll", {"-excludetransflags0x44"}, Not(FlagsAll(0x44))},
      {"ExcludedFlagsAny", {"-excludetransflags0x2008,any"}, Not(FlagsAny(0x2008))},
      {"ExcludedFlagsExact", {"-excludetransflags4,exact"}, Not(FlagsExact(0x4))},
      {"FlagsAndExcludedFlags",
       {"-transflags4", "-excludetransflags0x80000000"},
       [](const XmlElement& t) { return FlagsAll(0x4)(t) && !FlagsAll(0x80000000)(t); }},
      {"WithSign", {"-withsign"}, IsSigned},
      {"WithNoSign", {"-withnosign"}, Not(IsSigned)},
      {"WithSignWinsOverWithNoSign", {"-withnosign", "-withsign"}, IsSigned},
      {"ReplyInLowerCase", {"-replyстоп-заявка"}, ReplyContains("СТОП-ЗАЯВКА")},
      {"ReplyInQuotes", {"-reply\"Снята.\""}, ReplyContains("СНЯТА.")},
      {"PeriodWithTimes", {"-period20240312093000-20240313120000"},
       ServerTimeBetween("2024-03-12", Micros(9, 30, 0), "2024-03-13", Micros(12, 0, 0))},
      {"PeriodFromADayToToday", {"-period20240314"}, ServerTimeBetween("2024-03-14", 0, "9999-12-31", endOfDay)},
      {"DailyWindow", {"-period20240311-20240315,120000-133000"}, TimeOfDayBetween(Micros(12, 0, 0), Micros(13, 30, 0))},
      {"DailyWindowFromATime", {"-period20240311-20240315,170000"}, TimeOfDayBetween(Micros(17, 0, 0), endOfDay)},
      {"SeveralFilters",
       {"-uid1001,1002,1003,1004", "-status3", "-classesTQBR,SPBFUT", "-withsign"},
       [](const XmlElement& t) {
         // The filters of one run combine with AND: a transaction must pass every one of them.
         return In({"1001", "1002", "1003", "1004"}, t.Attr("UID")) && t.Attr("Status") == "3" &&
                In({"TQBR", "SPBFUT"}, TransDataAttr(t, "ClassCode")) && IsSigned(t);
       }},
  };
}

// Each FilterCase runs as its own test.
class E2eFilters : public testing::TestWithParam<FilterCase> {};

TEST_P(E2eFilters, ExportsExactlyWhatTheFilterNames) {
  const Report& baseline = BaselineReport();
  std::vector<const XmlElement*> expected;
  // The expected result comes from the unfiltered report, so its order is the baseline's order.
  for (const XmlElement* trans : baseline.Transactions()) {
    if (GetParam().keep(*trans)) expected.push_back(trans);
  }
  // A case must keep some transactions and drop others, or it shows nothing.
  ASSERT_FALSE(expected.empty());
  // A filter that kept every transaction would prove nothing about dropping.
  ASSERT_LT(expected.size(), baseline.Transactions().size());

  TransrepRun run;
  RunResult result = run.Run(GetParam().args);
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  // The log's count must agree with what the baseline predicts.
  EXPECT_TRUE(result.Logged("Exported " + std::to_string(expected.size()) + " transaction(s)")) << result.LogText();
  Report report = result.ParsedReport();
  std::vector<std::int64_t> expectedNums;
  std::vector<std::string> expectedElements;
  for (const XmlElement* trans : expected) {
    expectedNums.push_back(TransNum(*trans));
    expectedElements.emplace_back(baseline.Source(*trans));
  }
  // The numbers are compared in sequence, so the filtered report must keep the baseline's order as
  // well as its set.
  ASSERT_EQ(TransNums(report), expectedNums);
  // Each kept element must match its baseline source byte for byte.
  ExpectTransElements(report, expectedElements);
}

INSTANTIATE_TEST_SUITE_P(Journal, E2eFilters, testing::ValuesIn(FilterCases()),
                         [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// The unfiltered export holds every transaction of the period whose type is described.
TEST(E2eBaseline, HoldsEveryDescribedTransactionOfThePeriod) {
  const Report& baseline = BaselineReport();
  // The count joins trans_desc on both type and session, so transactions whose type has no
  // description are not counted. The result is text, hence the to_string on the left.
  const std::string described = Psql("",
      "SELECT count(*) FROM dbo.trans t JOIN dbo.trans_desc d ON d.trans_id = t.trans_type AND "
      "d.sessionid = t.session_id WHERE t.server_time BETWEEN '2024-03-11' AND '2024-03-15 23:59:59'").at(0).at(0);
  EXPECT_EQ(std::to_string(baseline.Transactions().size()), described);

  TransrepRun run;
  RunResult result = run.Run();
  ASSERT_EQ(result.exitCode, 0);
  // xmllint counts the elements independently of the test's own parser. local-name() lets
  // namespaces not matter.
  EXPECT_EQ(XmllintCount(run.output, "//*[local-name()='Trans']"), described);
  EXPECT_EQ(XmllintCount(run.output, "//*[local-name()='Trans']/*[local-name()='TransData']"), described);
  // Runs over the same journal give the same report.
  EXPECT_TRUE(*result.reportBytes == baseline.Bytes()) << "the report differs from the first run's";
}

// The root element names the filters of the run.
TEST(E2eBaseline, HeaderNamesTheFiltersOfTheRun) {
  TransrepRun run;
  // Transaction 15 passes them all.
  RunResult result = run.Run({"-uid1001,1002", "-client1002*", "-status34", "-transnum15,18,30",
                              "-exchangenum1007000000012,1007000000013", "-TransInfoType1",
                              "-ExcludeTransInfoExType7", "-transflags0x4,any", "-withnosign"});
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  const Report report = result.ParsedReport();
  EXPECT_EQ(TransNums(report), std::vector<std::int64_t>{15});
  const XmlElement& root = report.Root();
  EXPECT_EQ(root.Attr("StartDate"), "2024-03-11");
  EXPECT_EQ(root.Attr("EndDate"), "2024-03-15");
  // The root attributes repeat the filters in the program's own formats rather than as typed. For
  // example, the -exchangenum numbers come back quoted and -transflags0x4,any comes back as
  // "1,4h,any".
  EXPECT_EQ(root.Attr("UID"), "1001,1002");
  EXPECT_EQ(root.Attr("ClientCode"), "1002*");
  EXPECT_EQ(root.Attr("TransStatus"), "34");
  EXPECT_EQ(root.Attr("TransNum"), "15,18,30");
  EXPECT_EQ(root.Attr("ExchangeNum"), "'1007000000012','1007000000013'");
  EXPECT_EQ(root.Attr("TransInfoType"), "1,1");
  EXPECT_EQ(root.Attr("TransInfoExType"), "0,7");
  EXPECT_EQ(root.Attr("TransFlags"), "1,4h,any");
  // -withnosign shows as SignAvailable "0".
  EXPECT_EQ(root.Attr("SignAvailable"), "0");
}

}  // namespace
}  // namespace e2e
