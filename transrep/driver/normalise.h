// Checking the given settings and turning them into the arguments of one export run.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "driver/export_settings.h"
#include "driver/settings_input.h"

// Answers whether the database of the INI file's settings is Microsoft SQL
// Server; nothing (after a log record) when those settings are invalid.
using DatabaseKindProbe = std::function<std::optional<bool>(const std::string& iniFileName)>;

// The request of the export run, or nothing (after a log record) when a user
// list holds an item that is no user identifier or the database settings are
// invalid. The database is asked for its kind only when [TAVO_DB] Type leaves
// the kind open; `now` decides "prevday".
std::optional<ExportRequest> Normalise(const SettingsInput& input, const std::string& iniFileName, std::time_t now,
                                       DatabaseKindProbe isDatabaseMicrosoft);
