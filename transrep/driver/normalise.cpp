/*
 * Builds the ExportRequest of one run from the raw settings input. Options that pass unchanged are
 * copied, user and number lists are checked, each include/exclude pair is taken from one source,
 * lists become vectors or sets, and the period text and database kind are settled. Any failed
 * check logs and gives nothing. Contradicting choices are resolved last.
 */
#include "driver/normalise.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "compat/text1251.h"
#include "driver/export_query.h"
#include "driver/period_text.h"
#include "driver/split_list.h"
#include "driver/uid_list.h"
#include "evtrace.h"

namespace {

// Both members of a pair come from the command line when it gave either of
// them, otherwise both from the INI file.
std::pair<std::string, std::string> ResolvePair(const PairedList& first, const PairedList& second) {
  // Example: the command line gives only ExcludeClasses; then Classes comes from the command line
  // too, empty, and the INI file's Classes is dropped.
  if (first.commandLine.empty() && second.commandLine.empty()) return {first.ini, second.ini};
  return {first.commandLine, second.commandLine};
}

std::set<std::string> SplitToSet(std::string_view text) {
  std::vector<std::string> items = SplitList(text, ',');
  return {items.begin(), items.end()};
}

std::string ReplyFilter(std::string_view reply) {
  size_t first = reply.find_first_not_of('"');
  // A reply of quotes alone, or an empty one, gives no filter. Quotes are removed only at the
  // ends, so an inner quote stays.
  if (first == std::string_view::npos) return {};
  reply = reply.substr(first, reply.find_last_not_of('"') - first + 1);
  return compat::ToUpperCp1251(reply);
}

std::optional<bool> IsMicrosoftSql(const std::string& databaseType, const std::string& iniFileName,
                                   const DatabaseKindProbe& isDatabaseMicrosoft) {
  // Type is compared without regard to case; any other value, empty included, leaves the answer to
  // the probe, and a nothing from it ends Normalise.
  if (compat::EqualsNoCase(databaseType, "MSSQL")) return true;
  if (compat::EqualsNoCase(databaseType, "Other")) return false;
  return isDatabaseMicrosoft(iniFileName);
}

// The checked list, or nothing after logging the item that is no user identifier.
std::optional<std::string> CheckedUidList(std::string_view text) {
  UidList uids = BuildUidList(text);
  if (uids.invalidItem.empty()) return std::move(uids.list);
  devent(0, "Invalid UID [%s]", uids.invalidItem.c_str());
  return std::nullopt;
}

// Checks both user lists; false after logging the first item that is no user identifier.
bool FillUidLists(const SettingsInput& input, ExportSettings& s) {
  std::optional<std::string> uids = CheckedUidList(input.uid);
  if (!uids) return false;
  std::optional<std::string> excludedUids = CheckedUidList(input.excludeUid);
  if (!excludedUids) return false;
  s.uidList = std::move(*uids);
  s.excludeUidList = std::move(*excludedUids);
  return true;
}

// Number lists reach the statement as numbers only; false after logging the
// first item that is none.
bool CheckNumberList(const std::vector<std::string>& items, const char* name, std::int64_t min, std::int64_t max) {
  for (const auto& item : items) {
    if (IsDecimalNumber(item, min, max)) continue;
    devent(0, "Invalid %s [%s]", name, item.c_str());
    return false;
  }
  return true;
}

bool CheckNumberLists(const ExportSettings& s) {
  // TransNum items must fit 32 bits and OrderNum items 64 bits; exchange numbers are not checked
  // here.
  return CheckNumberList(s.transNums, "TransNum", INT32_MIN, INT32_MAX) &&
         CheckNumberList(s.orderNums, "OrderNum", INT64_MIN, INT64_MAX);
}

void FillListPairs(const SettingsInput& input, ExportRequest& request) {
  // Each pair is resolved on its own, so classes may come from the command line while firms come
  // from the INI file.
  auto [classes, excludeClasses] = ResolvePair(input.classes, input.excludeClasses);
  auto [securities, excludeSecurities] = ResolvePair(input.securities, input.excludeSecurities);
  auto [firms, excludeFirms] = ResolvePair(input.firms, input.excludeFirms);
  // Classes stay vectors, keeping order and duplicates; securities and firms become sets, which
  // drop duplicates.
  request.classList = SplitList(classes, ',');
  request.excludeClassList = SplitList(excludeClasses, ',');
  request.securities = SplitToSet(securities);
  request.excludeSecurities = SplitToSet(excludeSecurities);
  request.firms = SplitToSet(firms);
  request.excludeFirms = SplitToSet(excludeFirms);
}

void FillInfoTypes(const SettingsInput& input, ExportSettings& s) {
  s.transInfoTypes = SplitToSet(input.transInfoType);
  s.excludeTransInfoTypes = SplitToSet(input.excludeTransInfoType);
  s.transInfoExTypes = SplitToSet(input.transInfoExType);
  s.excludeTransInfoExTypes = SplitToSet(input.excludeTransInfoExType);
}

// The settings that pass unchanged.
void CopyRunOptions(const SettingsInput& input, ExportRequest& request) {
  request.outputFile = input.outputFile;
  request.exportMode = input.exportMode;
  request.noUserInfo = input.noUserInfo;
  request.encodeNonChar = input.encodeNonChar;
  request.checkSign = input.checkSign;
  request.signOutputFile = input.signOutputFile;
  request.transFlags = input.transFlags.mask;
  request.transFlagsMode = input.transFlags.mode;
  request.excludeTransFlags = input.excludeTransFlags.mask;
  request.excludeTransFlagsMode = input.excludeTransFlags.mode;
  request.baseStopOrder = input.baseStopOrder;
}

}  // namespace

std::optional<ExportRequest> Normalise(const SettingsInput& input, const std::string& iniFileName, std::time_t now,
                                       DatabaseKindProbe isDatabaseMicrosoft) {
  ExportRequest request;
  request.iniFileName = iniFileName;
  request.settings = input.settings;
  ExportSettings& s = request.settings;
  CopyRunOptions(input, request);

  // User lists are checked before number lists. A failure discards the whole request, so fields
  // already filled do not matter.
  if (!FillUidLists(input, s) || !CheckNumberLists(s)) return std::nullopt;
  FillListPairs(input, request);
  FillInfoTypes(input, s);
  // Works on the dates input.settings already holds; an empty period text leaves them unchanged.
  ApplyPeriodText(input.period, now, s);
  request.replyFilter = ReplyFilter(input.reply);
  // Reached only after the lists passed, so an invalid list never calls the probe.
  std::optional<bool> microsoftSql = IsMicrosoftSql(input.databaseType, iniFileName, isDatabaseMicrosoft);
  if (!microsoftSql) return std::nullopt;
  request.microsoftSql = *microsoftSql;

  // Contradicting choices: signed wins over unsigned, the user list over the exclusions.
  if (s.withSign && s.withNoSign) s.withNoSign = false;
  // Example: UID "5" with ExcludeUID "7" exports user 5 only, because the exclusion list is
  // cleared; with both sign flags set only withSign stays.
  if (!s.uidList.empty() && !s.excludeUidList.empty()) s.excludeUidList.clear();
  return request;
}
