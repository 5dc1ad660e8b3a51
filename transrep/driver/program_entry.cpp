/*
 * Runs one transrep process: converts the arguments to Windows-1251, opens the INI file they name
 * and starts the log, then either handles an early switch (settings update or version) or runs one
 * export. The export reads the INI settings, lets the command line override them, normalises them
 * into an ExportRequest and exports. Each path returns a process exit code.
 */
#include "driver/program_entry.h"

#include <clocale>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "compat/crash_handlers.h"
#include "compat/text1251.h"
#include "db/connection_string.h"
#include "driver/command_line.h"
#include "driver/data_dump.h"
#include "driver/early_switches.h"
#include "driver/exit_codes.h"
#include "driver/export_transactions.h"
#include "driver/ini_file.h"
#include "driver/ini_settings.h"
#include "driver/normalise.h"
#include "driver/program_paths.h"
#include "driver/settings_update.h"
#include "driver/usage.h"
#include "driver/version.h"
#include "evtrace.h"

namespace {

// Every text of the program is Windows-1251, the arguments included.
std::vector<std::string> ArgumentsAsCp1251(int argc, char** argv) {
  // argv[0], the program's own name, is skipped, as are null entries, so args holds only the
  // user's arguments.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr) args.push_back(compat::Utf8ToCp1251(argv[i]));
  }
  return args;
}

void StartLog(const Library::Ini::CIniFile& ini) {
  std::string baseName = Library::GetProgramBaseName();
  // The log name comes from [General] LogFile, by default the program's base name plus ".log", and
  // a relative name is resolved against the program's folder.
  std::string logFile = Library::MakeFullPath(ini.ReadString("General", "LogFile", baseName + ".log"));
  util_init(logFile.c_str(), "", baseName.c_str(), 0);
}

int PrintVersion() {
  char text[256];
  std::snprintf(text, sizeof text, "transrep[%s]\n", GetVersionString().c_str());
  std::fputs(text, stdout);
  std::fflush(stdout);
  devent(0, "%s", text);
  return kExitDone;
}

int RunExport(const Library::Ini::CIniFile& ini, const std::vector<std::string>& args,
              const std::string& iniFileName) {
  // A single clock reading serves both the INI settings and the normalisation, so both resolve a
  // relative period such as "prevday" against the same moment.
  std::time_t now = std::time(nullptr);
  SettingsInput input = ReadIniSettings(ini, now);
  if (ApplyCommandLine(args, input) == CommandLineOutcome::printUsage) {
    PrintUsage();
    return kExitDone;
  }
  SetDataDump(input.dataDump);
  std::optional<ExportRequest> request = Normalise(input, iniFileName, now, transrep::db::IsDatabaseMicrosoft);
  if (!request) return kExitInvalidSettings;
  return ExportTransactions(*request);
}

}  // namespace

int TransrepMain(int argc, char** argv) {
  std::vector<std::string> args = ArgumentsAsCp1251(argc, argv);
  // The terminal's own locale: the program converts its texts itself.
  std::setlocale(LC_ALL, "");
  compat::SetUnhandledExceptionFilter(ExcFilter);

  std::string iniFileName = IniFileNameFrom(args);
  Library::Ini::CIniFile ini(iniFileName);
  // The log starts before the early switches are looked at, so the update and version modes are
  // logged too.
  StartLog(ini);

  switch (FindEarlySwitch(args)) {
    case EarlySwitch::update:
      return RunSettingsUpdate(ini);
    case EarlySwitch::version:
      return PrintVersion();
    case EarlySwitch::none:
      break;
  }

  compat::SetSeTranslator(seh_translator);
  SetDebugLevel(ini.ReadInt("General", "DebugLevel", 0));
  devent(0, "Start %s", "TRANSREP");
  return RunExport(ini, args, iniFileName);
}
