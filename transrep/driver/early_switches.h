// The switches that are looked at before the settings are read: the INI file's
// name and the ones that end the run early.
#pragma once

#include <string>
#include <vector>

// "transrep.ini", or the rest of the last argument that begins with "-ini" (any case).
std::string IniFileNameFrom(const std::vector<std::string>& args);

enum class EarlySwitch { none, update, version };

// The first argument that is "-update", "-v" or "-version" (any case) decides.
EarlySwitch FindEarlySwitch(const std::vector<std::string>& args);
