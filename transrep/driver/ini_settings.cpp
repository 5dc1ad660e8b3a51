/*
 * Fills a SettingsInput from the INI file: most values come from [General], the database type from
 * [TAVO_DB], and each include/exclude list goes into its ini member beside the command-line one.
 * Values are read and split here, not checked.
 */
#include "driver/ini_settings.h"

#include <string>

#include "driver/split_list.h"

namespace {

constexpr const char* kGeneral = "General";

// A missing key reads as empty text, or as 0 for a flag, which is false; a flag is set by any
// nonzero leading integer.
std::string Text(const Library::Ini::CIniFile& ini, const char* key) { return ini.ReadString(kGeneral, key, ""); }

bool Flag(const Library::Ini::CIniFile& ini, const char* key) { return ini.ReadInt(kGeneral, key, 0) != 0; }

}  // namespace

SettingsInput ReadIniSettings(const Library::Ini::CIniFile& ini, std::time_t now) {
  SettingsInput in;
  ExportSettings& s = in.settings;
  // Defaults come first, so the period stays the local day of now and the times and daily window
  // keep their defaults unless set later.
  s = DefaultExportSettings(now);
  in.exportMode = ini.ReadInt(kGeneral, "ExportMode", 1);
  in.outputFile = ini.ReadString(kGeneral, "Output", kDefaultOutputFile);
  s.statuses = Text(ini, "Status");
  in.noUserInfo = Flag(ini, "NoUserInfo");
  s.clientMask = Text(ini, "Client");
  in.uid = Text(ini, "UID");
  in.excludeUid = Text(ini, "ExcludeUID");
  in.period = Text(ini, "Period");
  in.securities.ini = Text(ini, "Securities");
  in.excludeSecurities.ini = Text(ini, "ExcludeSecurities");
  in.firms.ini = Text(ini, "Firms");
  in.excludeFirms.ini = Text(ini, "ExcludeFirms");
  in.classes.ini = Text(ini, "Classes");
  in.excludeClasses.ini = Text(ini, "ExcludeClasses");
  in.reply = Text(ini, "reply");
  in.baseStopOrder = Flag(ini, "BaseStopOrder");
  s.withSign = Flag(ini, "WithSign");
  s.withNoSign = Flag(ini, "WithNoSign");
  s.transNums = SplitList(Text(ini, "TransNum"), ',');
  s.orderNums = SplitList(Text(ini, "OrderNum"), ',');
  s.exchangeNums = SplitList(Text(ini, "ExchangeNum"), ',');
  in.transInfoType = Text(ini, "TransInfoType");
  in.excludeTransInfoType = Text(ini, "ExcludeTransInfoType");
  in.transInfoExType = Text(ini, "TransInfoExType");
  in.excludeTransInfoExType = Text(ini, "ExcludeTransInfoExType");
  in.encodeNonChar = Flag(ini, "EncodeNonChar");
  in.checkSign = Flag(ini, "CheckSign");
  in.signOutputFile = Flag(ini, "SignOutputFile");
  // Example: "0x10,4,any" gives mask 0x14 with mode any; an empty text gives mask 0 with mode all.
  in.transFlags = ParseFlagText(Text(ini, "TransFlags"));
  in.excludeTransFlags = ParseFlagText(Text(ini, "ExcludeTransFlags"));
  in.databaseType = ini.ReadString("TAVO_DB", "Type", kDefaultDatabaseType);
  s.xslHref = Text(ini, "UseXSL");
  return in;
}
