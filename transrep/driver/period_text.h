// The export period as the settings write it: "start-end[,daily window]" with
// dates YYYYMMDD optionally followed by times HHMMSS, or "prevday[window]".
#pragma once

#include <ctime>
#include <string_view>

#include "driver/export_settings.h"

// Fills the period and the daily window of settings from text; `now` decides
// which day "prevday" is.
void ApplyPeriodText(std::string_view text, std::time_t now, ExportSettings& settings);

// "from-to" or "from" (times HHMMSS): exports only that part of every day.
void ApplyDailyWindowText(std::string_view text, ExportSettings& settings);
