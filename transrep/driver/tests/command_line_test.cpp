/*
 * Tests the command-line parser and the early switches. The switch table starts from INI-like
 * settings and applies each argument list. It then compares a text view of every field the command
 * line can set, so each case states exactly which fields change and any other change fails.
 * Separate tests cover the "?" usage request, the choice of INI file and which early switch wins.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "driver/early_switches.h"

namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  // Each item ends with "|": {"1", "2"} gives "1|2|" and an empty list gives "".
  for (const std::string& item : items) text += item + "|";
  return text;
}

std::string Flags(const FlagFilter& filter) {
  char text[32];
  // The mask in hex and the mode word, so mask 5 in mode all gives "0x5 all".
  std::snprintf(text, sizeof text, "0x%x %s", filter.mask, FlagMatchModeWord(filter.mode));
  return text;
}

// Every field the command line may set, as text, so that a case can say which
// fields change and the test can check that no other one does.
std::map<std::string, std::string> Fields(const SettingsInput& in) {
  const ExportSettings& s = in.settings;
  // Shows both halves of a pair: "INI/A" keeps the INI value beside a command-line value, while
  // "/" means both halves are empty.
  auto paired = [](const PairedList& list) { return list.ini + "/" + list.commandLine; };
  return {
      {"period", in.period},
      {"exportMode", std::to_string(in.exportMode)},
      {"dataDump", std::to_string(in.dataDump)},
      {"uid", in.uid},
      {"excludeUid", in.excludeUid},
      {"client", s.clientMask},
      {"noUserInfo", std::to_string(in.noUserInfo)},
      {"withSign", std::to_string(s.withSign)},
      {"withNoSign", std::to_string(s.withNoSign)},
      {"statuses", s.statuses},
      {"output", in.outputFile},
      {"classes", paired(in.classes)},
      {"excludeClasses", paired(in.excludeClasses)},
      {"securities", paired(in.securities)},
      {"excludeSecurities", paired(in.excludeSecurities)},
      {"firms", paired(in.firms)},
      {"excludeFirms", paired(in.excludeFirms)},
      {"transNums", Joined(s.transNums)},
      {"orderNums", Joined(s.orderNums)},
      {"exchangeNums", Joined(s.exchangeNums)},
      {"reply", in.reply},
      {"encodeNonChar", std::to_string(in.encodeNonChar)},
      {"checkSign", std::to_string(in.checkSign)},
      {"signOutputFile", std::to_string(in.signOutputFile)},
      {"transFlags", Flags(in.transFlags)},
      {"excludeTransFlags", Flags(in.excludeTransFlags)},
      {"transInfoType", in.transInfoType},
      {"excludeTransInfoType", in.excludeTransInfoType},
      {"transInfoExType", in.transInfoExType},
      {"excludeTransInfoExType", in.excludeTransInfoExType},
  };
}

// Settings as an INI file might give them, for the command line to override.
SettingsInput IniInput() {
  // Non-empty INI values for every list pair, a uid and a transflags mask make it visible in
  // Fields when a switch keeps, replaces or clears them.
  SettingsInput in;
  for (PairedList* list : {&in.classes, &in.excludeClasses, &in.securities, &in.excludeSecurities, &in.firms,
                           &in.excludeFirms}) {
    list->ini = "INI";
  }
  // A nonzero INI mask shows that -transflags adds bits to the mask rather than replacing it.
  in.transFlags = {0x1, FlagMatchMode::exact};
  in.uid = "9";
  return in;
}

// One table row: the arguments and the fields they should change, as Fields shows them.
struct SwitchCase {
  std::vector<std::string> args;
  std::map<std::string, std::string> changed;  // every other field keeps its INI value
};

// Prints the arguments in brackets, so a failing row shows which arguments it used.
std::ostream& operator<<(std::ostream& out, const SwitchCase& c) {
  for (const std::string& arg : c.args) out << '[' << arg << ']';
  return out;
}

class SwitchTableTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTableTest, SetsExactlyTheSelectedFields) {
  SettingsInput in = IniInput();
  std::map<std::string, std::string> expected = Fields(in);
  // at() throws on a field name that Fields does not know, so a misspelled case fails instead of
  // passing.
  for (const auto& [field, value] : GetParam().changed) expected.at(field) = value;

  // Every case must end in an export run, not a usage request.
  EXPECT_EQ(ApplyCommandLine(GetParam().args, in), CommandLineOutcome::exportRun);
  EXPECT_EQ(Fields(in), expected);
}

// Switch names match in any case (-PERIOD, -UID5, -Status12) and take the rest of the argument as
// their value. A non-numeric export mode gives 0. A bare -classes clears both halves of the pair,
// while -classesA keeps the INI half. List switches trim spaces and skip empty items.
// -transflags1,any then -transflags2 gives 0x1|0x1 and then |0x2 = 0x3, in the second switch's
// default mode, all. -ini, -update, -v and -version change nothing here, and neither do arguments
// without a leading dash.
INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTableTest,
    testing::Values(
        SwitchCase{{"-periodprevday"}, {{"period", "prevday"}}},
        SwitchCase{{"-PERIOD20240101-20240131"}, {{"period", "20240101-20240131"}}},
        SwitchCase{{"-exportmode2"}, {{"exportMode", "2"}}},
        SwitchCase{{"-exportmodeX"}, {{"exportMode", "0"}}},
        SwitchCase{{"-dump"}, {{"dataDump", "1"}}},
        SwitchCase{{"-uid5"}, {{"uid", "5"}}},
        SwitchCase{{"-UID5"}, {{"uid", "5"}}},
        SwitchCase{{"-uid"}, {{"uid", ""}}},
        SwitchCase{{"-excludeuid3"}, {{"excludeUid", "3"}}},
        SwitchCase{{"-client\xCA\xEB\xE8\xE5\xED\xF2*"}, {{"client", "\xCA\xEB\xE8\xE5\xED\xF2*"}}},
        SwitchCase{{"-nouserinfo"}, {{"noUserInfo", "1"}}},
        SwitchCase{{"-withsign"}, {{"withSign", "1"}}},
        SwitchCase{{"-withnosign"}, {{"withNoSign", "1"}}},
        SwitchCase{{"-Status12"}, {{"statuses", "12"}}},
        SwitchCase{{"-outputD:\\out.xml"}, {{"output", "D:\\out.xml"}}},
        SwitchCase{{"-classesA"}, {{"classes", "INI/A"}}},
        SwitchCase{{"-classes"}, {{"classes", "/"}}},
        SwitchCase{{"-excludeclassesA"}, {{"excludeClasses", "INI/A"}}},
        SwitchCase{{"-excludeclasses"}, {{"excludeClasses", "/"}}},
        SwitchCase{{"-securitiesA"}, {{"securities", "INI/A"}}},
        SwitchCase{{"-securities"}, {{"securities", "/"}}},
        SwitchCase{{"-excludesecuritiesA"}, {{"excludeSecurities", "INI/A"}}},
        SwitchCase{{"-excludesecurities"}, {{"excludeSecurities", "/"}}},
        SwitchCase{{"-firmsA"}, {{"firms", "INI/A"}}},
        SwitchCase{{"-firms"}, {{"firms", "/"}}},
        SwitchCase{{"-excludefirmsA"}, {{"excludeFirms", "INI/A"}}},
        SwitchCase{{"-excludefirms"}, {{"excludeFirms", "/"}}},
        SwitchCase{{"-transnum1, 2"}, {{"transNums", "1|2|"}}},
        SwitchCase{{"-ordernum3"}, {{"orderNums", "3|"}}},
        SwitchCase{{"-exchangenum4,,5"}, {{"exchangeNums", "4|5|"}}},
        SwitchCase{{"-reply\"ok\""}, {{"reply", "\"ok\""}}},
        SwitchCase{{"-encodenonchar"}, {{"encodeNonChar", "1"}}},
        SwitchCase{{"-checksign"}, {{"checkSign", "1"}}},
        SwitchCase{{"-signoutputfile"}, {{"signOutputFile", "1"}}},
        // Bits are added to the INI mask; the mode is the switch's own.
        SwitchCase{{"-transflags0x4"}, {{"transFlags", "0x5 all"}}},
        SwitchCase{{"-transflags0x4,exact"}, {{"transFlags", "0x5 exact"}}},
        SwitchCase{{"-excludetransflags2,any"}, {{"excludeTransFlags", "0x2 any"}}},
        SwitchCase{{"-transinfotype1,2"}, {{"transInfoType", "1,2"}}},
        SwitchCase{{"-ExcludeTransInfoType3"}, {{"excludeTransInfoType", "3"}}},
        SwitchCase{{"-TRANSINFOEXTYPE4"}, {{"transInfoExType", "4"}}},
        SwitchCase{{"-excludetransinfoextype5"}, {{"excludeTransInfoExType", "5"}}},
        // A switch is a prefix: whatever follows it is its value.
        SwitchCase{{"-withsignatures"}, {{"withSign", "1"}}},
        SwitchCase{{"-periodical"}, {{"period", "ical"}}},
        // Later arguments override earlier ones.
        SwitchCase{{"-uid1", "-uid2"}, {{"uid", "2"}}},
        SwitchCase{{"-transflags1,any", "-transflags2"}, {{"transFlags", "0x3 all"}}},
        SwitchCase{{"-classesA", "-classes"}, {{"classes", "/"}}},
        // Arguments that name no switch change nothing.
        SwitchCase{{"-ini/etc/a.ini", "-update", "-v", "-version", "-unknown", "", "uid5", "period"}, {}}));

TEST(CommandLine, QuestionMarkAsksForUsageAtOnce) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"?"}, {"-uid5", "?", "-uid6"}, {"?help"}}) {
    SettingsInput in;
    EXPECT_EQ(ApplyCommandLine(args, in), CommandLineOutcome::printUsage);
    EXPECT_NE(in.uid, "6");
  }
}

TEST(EarlySwitches, LastIniSwitchNamesTheFile) {
  // Without -ini the name is transrep.ini; with several -ini switches the last one wins, and the
  // switch matches in any case of letters.
  EXPECT_EQ(IniFileNameFrom({}), "transrep.ini");
  EXPECT_EQ(IniFileNameFrom({"-uid5"}), "transrep.ini");
  EXPECT_EQ(IniFileNameFrom({"-ini/a.ini", "-INIconf\\b.ini", "-x"}), "conf\\b.ini");
}

struct EarlyCase {
  std::vector<std::string> args;
  EarlySwitch expected;
};

std::ostream& operator<<(std::ostream& out, const EarlyCase& c) { return out << testing::PrintToString(c.args); }

class EarlySwitchTest : public testing::TestWithParam<EarlyCase> {};

TEST_P(EarlySwitchTest, FirstUpdateOrVersionArgumentDecides) {
  EXPECT_EQ(FindEarlySwitch(GetParam().args), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, EarlySwitchTest,
    testing::Values(EarlyCase{{}, EarlySwitch::none}, EarlyCase{{"-uid5", "?"}, EarlySwitch::none},
                    EarlyCase{{"-update", "-v"}, EarlySwitch::update},
                    EarlyCase{{"-version", "-update"}, EarlySwitch::version},
                    EarlyCase{{"", "-V"}, EarlySwitch::version}, EarlyCase{{"-UPDATE"}, EarlySwitch::update},
                    // Compared whole, not as prefixes.
                    EarlyCase{{"-vv", "-updates", "-versions"}, EarlySwitch::none}));

}  // namespace
