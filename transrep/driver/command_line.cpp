/*
 * Applies command-line arguments to SettingsInput. Each argument is compared, ignoring case, with
 * the switch names in kSwitches, and the first name it begins with selects a setter. Whatever
 * follows that name in the argument is passed to the setter as its value. Arguments that match no
 * switch are skipped, and the usage switch stops processing.
 */
#include "driver/command_line.h"

#include <string_view>

#include "compat/text1251.h"
#include "driver/leading_value.h"
#include "driver/split_list.h"

namespace {

using Apply = void (*)(SettingsInput&, std::string_view value);

// A switch name paired with the setter that stores its value.
struct Switch {
  std::string_view name;
  Apply apply;  // none for the usage switch
};

// A command-line value of a list pair; an empty one also empties the INI value.
void SetPaired(PairedList& list, std::string_view value) {
  list.commandLine = value;
  if (value.empty()) list.ini.clear();
}

// Repeating a flags switch ORs each mask into the previous ones, while the mode is always that of
// the last occurrence.
void AddFlags(FlagFilter& filter, std::string_view value) {
  FlagFilter given = ParseFlagText(value);
  filter.mask |= given.mask;
  filter.mode = given.mode;
}

// Order matters: the first switch an argument begins with wins.
constexpr Switch kSwitches[] = {
    {"?", nullptr},
    {"-Period", [](SettingsInput& in, std::string_view v) { in.period = v; }},
    {"-exportmode", [](SettingsInput& in, std::string_view v) { in.exportMode = LeadingInt(v); }},
    {"-dump", [](SettingsInput& in, std::string_view) { in.dataDump = true; }},
    {"-uid", [](SettingsInput& in, std::string_view v) { in.uid = v; }},
    {"-excludeuid", [](SettingsInput& in, std::string_view v) { in.excludeUid = v; }},
    {"-client", [](SettingsInput& in, std::string_view v) { in.settings.clientMask = v; }},
    {"-nouserinfo", [](SettingsInput& in, std::string_view) { in.noUserInfo = true; }},
    {"-withsign", [](SettingsInput& in, std::string_view) { in.settings.withSign = true; }},
    {"-withnosign", [](SettingsInput& in, std::string_view) { in.settings.withNoSign = true; }},
    {"-status", [](SettingsInput& in, std::string_view v) { in.settings.statuses = v; }},
    {"-output", [](SettingsInput& in, std::string_view v) { in.outputFile = v; }},
    {"-classes", [](SettingsInput& in, std::string_view v) { SetPaired(in.classes, v); }},
    {"-excludeclasses", [](SettingsInput& in, std::string_view v) { SetPaired(in.excludeClasses, v); }},
    {"-securities", [](SettingsInput& in, std::string_view v) { SetPaired(in.securities, v); }},
    {"-excludesecurities", [](SettingsInput& in, std::string_view v) { SetPaired(in.excludeSecurities, v); }},
    {"-firms", [](SettingsInput& in, std::string_view v) { SetPaired(in.firms, v); }},
    {"-transnum", [](SettingsInput& in, std::string_view v) { in.settings.transNums = SplitList(v, ','); }},
    {"-ordernum", [](SettingsInput& in, std::string_view v) { in.settings.orderNums = SplitList(v, ','); }},
    {"-exchangenum", [](SettingsInput& in, std::string_view v) { in.settings.exchangeNums = SplitList(v, ','); }},
    {"-excludefirms", [](SettingsInput& in, std::string_view v) { SetPaired(in.excludeFirms, v); }},
    {"-reply", [](SettingsInput& in, std::string_view v) { in.reply = v; }},
    {"-encodenonchar", [](SettingsInput& in, std::string_view) { in.encodeNonChar = true; }},
    {"-checksign", [](SettingsInput& in, std::string_view) { in.checkSign = true; }},
    {"-signoutputfile", [](SettingsInput& in, std::string_view) { in.signOutputFile = true; }},
    {"-transflags", [](SettingsInput& in, std::string_view v) { AddFlags(in.transFlags, v); }},
    {"-excludetransflags", [](SettingsInput& in, std::string_view v) { AddFlags(in.excludeTransFlags, v); }},
    {"-TransInfoType", [](SettingsInput& in, std::string_view v) { in.transInfoType = v; }},
    {"-ExcludeTransInfoType", [](SettingsInput& in, std::string_view v) { in.excludeTransInfoType = v; }},
    {"-TransInfoExType", [](SettingsInput& in, std::string_view v) { in.transInfoExType = v; }},
    {"-ExcludeTransInfoExType", [](SettingsInput& in, std::string_view v) { in.excludeTransInfoExType = v; }},
};

// Switches are tried in table order, and the first name that is a case-insensitive prefix of the
// argument wins.
const Switch* FindSwitch(std::string_view arg) {
  for (const Switch& s : kSwitches) {
    if (compat::StartsWithNoCase(arg, s.name)) return &s;
  }
  return nullptr;
}

}  // namespace

// Arguments are applied left to right, so a later one overwrites an earlier one for plain values.
// A ? returns printUsage at once: switches before it have already been applied and those after it
// are never read.
CommandLineOutcome ApplyCommandLine(const std::vector<std::string>& args, SettingsInput& input) {
  for (const std::string& arg : args) {
    const Switch* match = FindSwitch(arg);
    if (match == nullptr) continue;
    if (match->apply == nullptr) return CommandLineOutcome::printUsage;
    // The value is everything after the switch name with nothing stripped, so -outputreport.txt
    // gives report.txt and a bare -output gives an empty value.
    match->apply(input, std::string_view(arg).substr(match->name.size()));
  }
  return CommandLineOutcome::exportRun;
}
