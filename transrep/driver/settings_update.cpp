/*
 * Implements the -update mode: erases obsolete INI keys, logs each attempt and turns the outcome
 * into an exit code.
 */
#include "driver/settings_update.h"

#include "driver/exit_codes.h"
#include "evtrace.h"

namespace {

void LogErasing(const char* section, const char* key, bool succeeded) {
  devent(0, "Erasing [%s/%s]: %s.", section, key, succeeded ? "SUCCESS" : "FAILED");
}

}  // namespace

int RunSettingsUpdate(Library::Ini::CIniFile& ini) {
  devent(0, "Update settings mode activated.");
  bool succeeded = ini.DeleteKey("General", "encoding");
  LogErasing("General", "encoding", succeeded);
  // Without a Driver key the default SQL Server driver applies.
  if (ini.ReadString("tavo_db", "Type", "MSSQL") == "MSSQL") {
    // DeleteKey is called first, so the Driver key is erased even when the encoding erasure
    // failed; the logged result is the combined outcome.
    succeeded = ini.DeleteKey("tavo_db", "Driver") && succeeded;
    LogErasing("tavo_db", "Driver", succeeded);
  }
  return succeeded ? kExitDone : kExitInvalidSettings;
}
