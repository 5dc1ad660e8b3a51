/*
 * Tests Normalise, which turns a SettingsInput built from INI values and ApplyCommandLine into an
 * ExportRequest, or into nothing when a setting is invalid. Every call passes the INI name, the
 * fixed time kNow and a probe that counts its calls and answers true, so a test can see whether
 * the database was asked. The cases cover list pairs, user lists, the sign options, the reply
 * filter, the database type, and the flag, info-type and period options.
 */
#include "driver/normalise.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "driver/command_line.h"

namespace {

using Codes = std::vector<std::string>;
using CodeSet = std::set<std::string>;

// Reset by each test that inspects it; MicrosoftProbe increments it, so a count of 0 proves the
// database was never asked.
int probeCalls = 0;
bool MicrosoftProbe(const std::string&) {
  ++probeCalls;
  return true;
}

constexpr std::time_t kNow = 1709294400;  // 2024-03-01 12:00 UTC

// For inputs that must succeed: the has_value check records a failure, and value_or keeps the test
// running with an empty request instead of throwing.
ExportRequest Normalised(const SettingsInput& in) {
  std::optional<ExportRequest> request = Normalise(in, "conf/transrep.ini", kNow, MicrosoftProbe);
  EXPECT_TRUE(request.has_value());
  return request.value_or(ExportRequest{});
}

// The INI values of the three list pairs, then the given arguments.
SettingsInput PairsAfter(const std::vector<std::string>& args) {
  SettingsInput in;
  // The type Other settles the database kind without the probe, so the list tests never depend on
  // it.
  in.databaseType = "Other";
  in.classes.ini = "B";
  in.excludeClasses.ini = "C";
  in.securities.ini = "SBER, GAZP";
  in.excludeSecurities.ini = "LKOH";
  in.firms.ini = "F1";
  in.excludeFirms.ini = "F2";
  ApplyCommandLine(args, in);
  return in;
}

struct PairCase {
  std::vector<std::string> args;
  Codes classes, excludeClasses;
  CodeSet securities, excludeSecurities, firms, excludeFirms;
};

std::ostream& operator<<(std::ostream& out, const PairCase& c) { return out << testing::PrintToString(c.args); }

class ListPairTest : public testing::TestWithParam<PairCase> {};

TEST_P(ListPairTest, CommandLineReplacesBothMembersOfAPair) {
  const PairCase& c = GetParam();
  ExportRequest r = Normalised(PairsAfter(c.args));
  EXPECT_EQ(r.classList, c.classes);
  EXPECT_EQ(r.excludeClassList, c.excludeClasses);
  EXPECT_EQ(r.securities, c.securities);
  EXPECT_EQ(r.excludeSecurities, c.excludeSecurities);
  EXPECT_EQ(r.firms, c.firms);
  EXPECT_EQ(r.excludeFirms, c.excludeFirms);
}

// An option with text fills its own member and empties its partner, while an option with no text,
// such as -classes or -firms, empties only its own member and keeps the partner's INI value;
// securities and firms are sets, so SBER, GAZP comes out trimmed and sorted.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ListPairTest,
    testing::Values(
        PairCase{{}, {"B"}, {"C"}, {"GAZP", "SBER"}, {"LKOH"}, {"F1"}, {"F2"}},
        PairCase{{"-classesA"}, {"A"}, {}, {"GAZP", "SBER"}, {"LKOH"}, {"F1"}, {"F2"}},
        PairCase{{"-classes"}, {}, {"C"}, {"GAZP", "SBER"}, {"LKOH"}, {"F1"}, {"F2"}},
        PairCase{{"-excludeclassesX, Y"}, {}, {"X", "Y"}, {"GAZP", "SBER"}, {"LKOH"}, {"F1"}, {"F2"}},
        PairCase{{"-securitiesMTSS"}, {"B"}, {"C"}, {"MTSS"}, {}, {"F1"}, {"F2"}},
        PairCase{{"-excludesecurities"}, {"B"}, {"C"}, {"GAZP", "SBER"}, {}, {"F1"}, {"F2"}},
        PairCase{{"-excludefirmsF3,F4"}, {"B"}, {"C"}, {"GAZP", "SBER"}, {"LKOH"}, {}, {"F3", "F4"}},
        PairCase{{"-firms"}, {"B"}, {"C"}, {"GAZP", "SBER"}, {"LKOH"}, {}, {"F2"}}));

// Class codes keep their order and inner apostrophe and lose only surrounding spaces; nothing
// rejects them.
TEST(Normalise, ClassCodesStayAsGivenWhateverTheyHold) {
  SettingsInput in = PairsAfter({"-classesTQBR, O'X ,SPB"});
  EXPECT_EQ(Normalised(in).classList, (Codes{"TQBR", "O'X", "SPB"}));
}

TEST(Normalise, UserListsAreCheckedAndIncludeWinsOverExclude) {
  SettingsInput in;
  in.databaseType = "Other";
  in.excludeUid = "3";
  // With only an exclude list given, it is kept as it stands.
  EXPECT_EQ(Normalised(in).settings.excludeUidList, "3");

  // Once an include list is given, its spaces are removed and the exclude list is emptied.
  ApplyCommandLine({"-uid1, 2"}, in);
  ExportRequest r = Normalised(in);
  EXPECT_EQ(r.settings.uidList, "1,2");
  EXPECT_EQ(r.settings.excludeUidList, "");
}

TEST(Normalise, InvalidUserIdentifierEndsTheRun) {
  // A non-numeric item in either list makes Normalise return nothing; databaseType is left empty,
  // which would ask the probe if checking reached it, so the zero count shows the run stops first.
  for (auto [uid, excludeUid] : {std::pair{"12,abc", ""}, std::pair{"1", "7,x"}}) {
    SettingsInput in;
    in.uid = uid;
    in.excludeUid = excludeUid;
    probeCalls = 0;
    EXPECT_FALSE(Normalise(in, "transrep.ini", kNow, MicrosoftProbe).has_value()) << uid << " " << excludeUid;
    EXPECT_EQ(probeCalls, 0) << "the database is not asked after a bad setting";
  }
}

TEST(Normalise, DatabaseSettingsThatGiveNoConnectionStringEndTheRun) {
  SettingsInput in;  // the type leaves the database's kind open
  // A probe returning nullopt stands for database settings that give no connection string, and
  // Normalise must then return nothing.
  auto invalidSettings = [](const std::string&) -> std::optional<bool> { return std::nullopt; };
  EXPECT_FALSE(Normalise(in, "transrep.ini", kNow, invalidSettings).has_value());
}

TEST(Normalise, SignedWinsOverUnsigned) {
  SettingsInput in;
  in.databaseType = "Other";
  // Given both options, withSign is kept and withNoSign is cleared.
  ApplyCommandLine({"-withnosign", "-withsign"}, in);
  ExportRequest r = Normalised(in);
  EXPECT_TRUE(r.settings.withSign);
  EXPECT_FALSE(r.settings.withNoSign);
}

struct ReplyCase {
  std::string reply;
  std::string filter;
};

std::ostream& operator<<(std::ostream& out, const ReplyCase& c) { return out << testing::PrintToString(c.reply); }

class ReplyFilterTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyFilterTest, TrimsQuotesAndUpperCasesWindows1251) {
  SettingsInput in;
  in.databaseType = "Other";
  in.reply = GetParam().reply;
  EXPECT_EQ(Normalised(in).replyFilter, GetParam().filter);
}

// Quotes at both ends are stripped however many there are, inner quotes stay, and letters are
// upper-cased, Windows-1251 ones included.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyFilterTest,
    testing::Values(ReplyCase{"", ""}, ReplyCase{"\"\"", ""}, ReplyCase{"abc", "ABC"},
                    ReplyCase{"\"\"not \"found\"\"", "NOT \"FOUND"},
                    // "отклонена ёж" in Windows-1251
                    ReplyCase{"\xEE\xF2\xEA\xEB\xEE\xED\xE5\xED\xE0 \xB8\xE6",
                              "\xCE\xD2\xCA\xCB\xCE\xCD\xC5\xCD\xC0 \xA8\xC6"}));

struct TypeCase {
  std::string type;
  bool microsoftSql;
  int probeCalls;
};

std::ostream& operator<<(std::ostream& out, const TypeCase& c) { return out << testing::PrintToString(c.type); }

class DatabaseTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(DatabaseTypeTest, AsksTheDatabaseOnlyWhenTheTypeLeavesItOpen) {
  SettingsInput in;
  in.databaseType = GetParam().type;
  probeCalls = 0;
  EXPECT_EQ(Normalised(in).microsoftSql, GetParam().microsoftSql);
  EXPECT_EQ(probeCalls, GetParam().probeCalls);
}

// MSSQL and Other in any case decide without the probe; other text such as auto or POSTGRES asks
// the probe once and takes its answer, here true.
INSTANTIATE_TEST_SUITE_P(Types, DatabaseTypeTest,
                         testing::Values(TypeCase{"MSSQL", true, 0}, TypeCase{"mssql", true, 0},
                                         TypeCase{"Other", false, 0}, TypeCase{"OTHER", false, 0},
                                         TypeCase{"auto", true, 1}, TypeCase{"POSTGRES", true, 1}));

TEST(Normalise, FillsInfoTypesPeriodAndKeepsTheIniName) {
  SettingsInput in;
  in.databaseType = "Other";
  // The period's comma-separated window sets the daily times and clears wholeDay; 0x10,4,any
  // combines to 0x14 with mode any, and a flag text without a mode word gets all.
  ApplyCommandLine({"-transinfotype3, 1,3", "-excludetransinfotype2", "-transinfoextype7",
                    "-excludetransinfoextype8,9", "-period20240101-20240105,100000-123000",
                    "-transflags0x10,4,any", "-excludetransflags2", "-exportmode3", "-outputout.xml"},
                   in);
  ExportRequest r = Normalised(in);
  // The INI name passes through unchanged, still relative and with its slash.
  EXPECT_EQ(r.iniFileName, "conf/transrep.ini");
  EXPECT_EQ(r.outputFile, "out.xml");
  EXPECT_EQ(r.exportMode, 3);
  EXPECT_EQ(r.settings.transInfoTypes, (CodeSet{"1", "3"}));
  EXPECT_EQ(r.settings.excludeTransInfoTypes, (CodeSet{"2"}));
  EXPECT_EQ(r.settings.transInfoExTypes, (CodeSet{"7"}));
  EXPECT_EQ(r.settings.excludeTransInfoExTypes, (CodeSet{"8", "9"}));
  EXPECT_EQ(r.settings.startDate, 20240101);
  EXPECT_EQ(r.settings.endDate, 20240105);
  EXPECT_EQ(r.settings.dayTimeFrom, 100000);
  EXPECT_EQ(r.settings.dayTimeTo, 123000);
  EXPECT_FALSE(r.settings.wholeDay);
  EXPECT_EQ(r.transFlags, 0x14u);
  EXPECT_EQ(r.transFlagsMode, FlagMatchMode::any);
  EXPECT_EQ(r.excludeTransFlags, 0x2u);
  EXPECT_EQ(r.excludeTransFlagsMode, FlagMatchMode::all);
}

}  // namespace
