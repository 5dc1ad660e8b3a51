/*
 * Scans the raw arguments, ignoring case, for the INI file name and for the switches that end the
 * run before any settings are read.
 */
#include "driver/early_switches.h"

#include <string_view>

#include "compat/text1251.h"

namespace {
constexpr std::string_view kIniSwitch = "-ini";
}

std::string IniFileNameFrom(const std::vector<std::string>& args) {
  std::string name = "transrep.ini";
  for (const std::string& arg : args) {
    // Every match overwrites the name, so the last "-ini" wins. A bare "-ini" gives an empty name.
    if (compat::StartsWithNoCase(arg, kIniSwitch)) name = arg.substr(kIniSwitch.size());
  }
  return name;
}

EarlySwitch FindEarlySwitch(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (compat::EqualsNoCase(arg, "-update")) return EarlySwitch::update;
    if (compat::EqualsNoCase(arg, "-v") || compat::EqualsNoCase(arg, "-version")) return EarlySwitch::version;
  }
  return EarlySwitch::none;
}
