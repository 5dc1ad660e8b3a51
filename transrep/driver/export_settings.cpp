/*
 * Gives the settings word of a flag match mode, and default export settings whose period is the
 * whole local day of a given moment.
 */
#include "driver/export_settings.h"

#include "driver/calendar.h"

const char* FlagMatchModeWord(FlagMatchMode mode) {
  switch (mode) {
    case FlagMatchMode::any:
      return "any";
    case FlagMatchMode::exact:
      return "exact";
    case FlagMatchMode::all:
      break;
  }
  return "all";
}

ExportSettings DefaultExportSettings(std::time_t now) {
  ExportSettings settings;
  settings.startDate = settings.endDate = LocalDate(now);
  return settings;
}
