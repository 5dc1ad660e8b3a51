// The export settings of the program's INI file.
#pragma once

#include <ctime>

#include "driver/ini_file.h"
#include "driver/settings_input.h"

// Every setting of [General] and [TAVO_DB] Type that the command line may
// override, with its default; `now` gives the default period, today.
SettingsInput ReadIniSettings(const Library::Ini::CIniFile& ini, std::time_t now);
