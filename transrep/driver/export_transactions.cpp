#include "driver/export_transactions.h"

#include <string>

#include "driver/data_dump.h"
#include "driver/exit_codes.h"
#include "evtrace.h"

namespace {

template <typename Items>
std::string Joined(const Items& items) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += ',';
    text += item;
  }
  return text;
}

void LogRequest(const ExportRequest& r) {
  const ExportSettings& s = r.settings;
  devent(0, "Export request: ini [%s], output [%s], mode %d", r.iniFileName.c_str(), r.outputFile.c_str(),
         r.exportMode);
  devent(0, "Period: %d %06d - %d %06d, daily window %06d-%06d, whole day %d", s.startDate, s.startTime, s.endDate,
         s.endTime, s.dayTimeFrom, s.dayTimeTo, s.wholeDay);
  devent(0, "Users [%s], excluded users [%s], client [%s], statuses [%s]", s.uidList.c_str(),
         s.excludeUidList.c_str(), s.clientMask.c_str(), s.statuses.c_str());
  devent(0, "Classes [%s], excluded classes [%s], securities [%s], excluded securities [%s], firms [%s], "
         "excluded firms [%s]", Joined(r.classList).c_str(), Joined(r.excludeClassList).c_str(),
         Joined(r.securities).c_str(), Joined(r.excludeSecurities).c_str(), Joined(r.firms).c_str(),
         Joined(r.excludeFirms).c_str());
  devent(0, "Transaction numbers [%s], order numbers [%s], exchange numbers [%s]", Joined(s.transNums).c_str(),
         Joined(s.orderNums).c_str(), Joined(s.exchangeNums).c_str());
  devent(0, "Info types [%s], excluded [%s], extended [%s], excluded extended [%s]",
         Joined(s.transInfoTypes).c_str(), Joined(s.excludeTransInfoTypes).c_str(),
         Joined(s.transInfoExTypes).c_str(), Joined(s.excludeTransInfoExTypes).c_str());
  devent(0, "Flags 0x%x %s, excluded flags 0x%x %s", r.transFlags, FlagMatchModeWord(r.transFlagsMode),
         r.excludeTransFlags, FlagMatchModeWord(r.excludeTransFlagsMode));
  devent(0, "Reply [%s], signed %d, unsigned %d, no user info %d, encode non-char %d, check sign %d, "
         "sign output %d, stop orders %d, Microsoft SQL %d, data dump %d, stylesheet [%s]",
         r.replyFilter.c_str(), s.withSign, s.withNoSign, r.noUserInfo, r.encodeNonChar, r.checkSign,
         r.signOutputFile, r.baseStopOrder, r.microsoftSql, IsDataDumpSet(), s.xslHref.c_str());
}

}  // namespace

// The export itself is not built yet: the request is logged and nothing is exported.
int ExportTransactions(const ExportRequest& request) {
  LogRequest(request);
  return kExitNoData;
}
