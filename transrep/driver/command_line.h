// The command-line switches that override the INI settings.
#pragma once

#include <string>
#include <vector>

#include "driver/settings_input.h"

enum class CommandLineOutcome { exportRun, printUsage };

// Applies the arguments left to right, so a later one overrides an earlier one.
// An argument selects the first switch of the table that it begins with (case
// ignored), and the rest of it is the switch's value; arguments that select no
// switch are ignored. "?" stops at once and asks for the usage text.
CommandLineOutcome ApplyCommandLine(const std::vector<std::string>& args, SettingsInput& input);
