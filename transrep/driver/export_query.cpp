/*
 * Builds the SQL text and its bound parameters for the main export statement and for the
 * security-class filter, and runs the class query. BuildExportQuery appends the select list,
 * joins, period and each optional filter to one BoundQuery. Each clause pushes its parameters in
 * the order its placeholders appear, since "?" binding is positional. LoadClassFilter runs the
 * text from BuildClassFilterQuery on the shared connection, caches every class row and records its
 * id. MakeFlagFilterText feeds the report header. IsDecimalNumber checks the number lists before
 * they are inlined.
 */
#include "driver/export_query.h"

#include <charconv>
#include <cstdio>

#include "decode/reference_lookups.h"
#include "evtrace.h"
#include "report/value_formats.h"

namespace {

using transrep::db::DbParam;
using transrep::report::FormatQueryDate;
using transrep::report::FormatTime;

// The column order here is the order in which ReadExportRow reads and MainStatementColumns types
// the columns, so all three must change together. The trailing space lets the stop-order columns
// or FROM follow directly.
constexpr char kSelect[] =
    "SELECT T.REQUEST_ID, T.TRANS_ID, T.USER_ID, T.SESSION_ID, SES.TRADEDATE, T.TRANS_STATUS, T.SERVER_TIME, "
    "T.REPLY_TIME, T.TS_NUMBER, T.EXCHANGE_NUMBER, T.CLIENT_CODE, T.TRANS_TYPE, T.PARENT_TRANS_ID, T.TRANS_DATA, "
    "T.PURE_TRANS_DATA, T.PURE_TRANS_DATA1, T.TRANS_REPLY_DATA, T.CERTIFICATE_HASH, T.LOT, T.SCALE, T.CO_SCALE, "
    "T.QTY_SCALE ";

// The text ends with the column name so that "in (" or "NOT in (" can be appended. LoadClassFilter
// reads the columns in this order.
constexpr char kClassColumns[] =
    "SELECT SECURITY_CLASS_ID, INFO, SECURITY_CLASS_CODE, TYPE, SUBTYPE, BEHAVIOR, SPECIAL_BEHAVIOR "
    "FROM dbo.SECURITY_CLASS WHERE SECURITY_CLASS_CODE ";

// "?,?,?" for n values.
std::string Placeholders(size_t n) {
  std::string text;
  // For example, 3 gives "?,?,?" and 0 gives an empty string.
  for (size_t i = 0; i < n; ++i) text += i == 0 ? "?" : ",?";
  return text;
}

std::int64_t ToNumber(const std::string& text) {
  std::int64_t value = 0;
  // from_chars leaves value at 0 when the text does not start with a number or overflows. Trailing
  // characters are ignored, so "12x" gives 12.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// " AND (column in (?,...))" with each item bound through convert.
template <typename Convert>
void AppendInList(BoundQuery& query, const char* column, const std::vector<std::string>& items, Convert convert) {
  // An empty list adds no clause, so it does not restrict the selection.
  if (items.empty()) return;
  query.sql += std::string(" AND (") + column + " in (" + Placeholders(items.size()) + "))";
  for (const auto& item : items) query.params.push_back(convert(item));
}

void AppendPeriod(BoundQuery& query, const ExportSettings& s, bool postgres) {
  // The period bounds are inlined as literals joined with "T", not bound. Both ends are inclusive.
  query.sql += "WHERE (T.SERVER_TIME<='" + FormatQueryDate(s.endDate) + "T" + FormatTime(s.endTime) +
               "') AND (T.SERVER_TIME>='" + FormatQueryDate(s.startDate) + "T" + FormatTime(s.startTime) + "')";
  // Without wholeDay, each day is also limited to the time-of-day window, which BETWEEN makes
  // inclusive at both ends.
  if (s.wholeDay) return;
  const char* cast = postgres ? "T.SERVER_TIME::time" : "CONVERT(TIME(7), T.SERVER_TIME)";
  query.sql += std::string(" AND (") + cast + " BETWEEN '" + FormatTime(s.dayTimeFrom) + "' AND '" +
               FormatTime(s.dayTimeTo) + "')";
}

void AppendClient(BoundQuery& query, const ExportSettings& s, const ExportRequest& request) {
  if (s.clientMask.empty()) return;
  std::string mask = s.clientMask;
  // Any '*' turns the mask into a LIKE pattern, with '*' mapped to '%'. For example, "AB*" becomes
  // "AB%". Without '*' the match is exact.
  bool wildcard = mask.find('*') != std::string::npos;
  for (char& c : mask) {
    if (c == '*') c = '%';
  }
  query.sql += wildcard ? " AND T.CLIENT_CODE LIKE ?" : " AND T.CLIENT_CODE=?";
  // On Microsoft SQL Server the comparison is forced to a case- and accent-sensitive Cyrillic
  // collation.
  if (request.microsoftSql) query.sql += " collate Cyrillic_General_CS_AS ";
  query.params.emplace_back(mask);
}

void AppendStatuses(BoundQuery& query, const std::string& statuses) {
  if (statuses.empty()) return;
  query.sql += " AND T.TRANS_STATUS in (" + Placeholders(statuses.size()) + ")";
  // Each character of statuses is one bound status. For example, "12" binds "1" and "2".
  for (char status : statuses) query.params.emplace_back(std::string(1, status));
}

}  // namespace

bool IsDecimalNumber(const std::string& text, std::int64_t min, std::int64_t max) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed and must lie in the range. So empty text, "12 " and "+5" all
  // fail, because from_chars accepts no '+' or spaces.
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= min && value <= max;
}

BoundQuery BuildExportQuery(const ExportSettings& s, const ExportRequest& request, bool postgres) {
  BoundQuery query;
  query.sql = kSelect;
  // The stop-order columns follow QTY_SCALE, matching MainStatementColumns and ReadExportRow.
  if (request.baseStopOrder) query.sql += ", S.STOP_ORDER_ID, S.SET_TIME ";
  query.sql += "FROM dbo.TRANS T JOIN dbo.SESSIONS SES ON (T.SESSION_ID=SES.SESSIONID) ";
  // The LEFT OUTER JOIN keeps transactions that created no stop order. Their stop-order columns
  // come back NULL.
  if (request.baseStopOrder) query.sql += "LEFT OUTER JOIN dbo.STOP_ORDERS S ON (T.TRANS_ID = S.GENERATED_TRANS_ID) ";
  AppendPeriod(query, s, postgres);
  // The user lists hold checked decimal numbers only.
  if (!s.uidList.empty()) query.sql += " AND T.USER_ID in (" + s.uidList + ")";
  if (!s.excludeUidList.empty()) query.sql += " AND T.USER_ID NOT in (" + s.excludeUidList + ")";
  // TRANS_ID is bound as a 32-bit integer, TS_NUMBER as a 64-bit integer, and exchange numbers as
  // text.
  AppendInList(query, "T.TRANS_ID", s.transNums,
               [](const std::string& item) { return DbParam(static_cast<std::int32_t>(ToNumber(item))); });
  AppendInList(query, "T.TS_NUMBER", s.orderNums, [](const std::string& item) { return DbParam(ToNumber(item)); });
  // The bracket quoting is SQL Server's form; PostgreSQL takes the plain name.
  AppendInList(query, postgres ? "T.EXCHANGE_NUMBER" : "T.[EXCHANGE_NUMBER]", s.exchangeNums,
               [](const std::string& item) { return DbParam(item); });
  AppendClient(query, s, request);
  AppendStatuses(query, s.statuses);
  // Ordering by transaction number fixes the order in which the rows are exported.
  query.sql += " ORDER BY T.TRANS_ID";
  return query;
}

BoundQuery BuildClassFilterQuery(const ExportRequest& request) {
  bool include = !request.classList.empty();
  // The include list takes precedence. When it is non-empty, the exclude list is ignored.
  const auto& codes = include ? request.classList : request.excludeClassList;
  // An empty query tells LoadClassFilter that no class filter applies.
  if (codes.empty()) return {};
  BoundQuery query;
  query.sql = std::string(kClassColumns) + (include ? "in (" : "NOT in (") + Placeholders(codes.size()) + ")";
  for (const auto& code : codes) query.params.emplace_back(code);
  return query;
}

std::optional<ClassFilter> LoadClassFilter(const ExportRequest& request) {
  ClassFilter filter;
  BoundQuery query = BuildClassFilterQuery(request);
  // With no class list, the filter stays inactive and passes every class.
  if (query.sql.empty()) return filter;
  // The filter is set active before the query runs, so a query that returns no rows leaves an
  // empty allowed set that blocks every class.
  filter.active = true;
  transrep::db::CDbStatement statement(transrep::db::TheDbConnection(), transrep::db::kQueryTimeoutSeconds);
  std::string errorText;
  if (!statement.ExecDirect(query.sql, errorText, query.params)) {
    int callSite = request.classList.empty() ? 1129 : 1093;
    devent(0, "Error %s [%d]\n%s", query.sql.c_str(), callSite, errorText.c_str());
    return std::nullopt;
  }
  // The getters take no column index, so the reads must follow kClassColumns' column order
  // exactly.
  for (; !statement.IsEof(); statement.Fetch()) {
    transrep::decode::CClassData data;
    data.id = statement.GetInt(0);
    data.info = statement.GetString("");
    data.code = statement.GetString("");
    data.type = statement.GetInt(0);
    data.subtype = statement.GetInt(0);
    data.behavior = statement.GetInt64(0);
    data.specialBehavior = statement.GetInt64(0);
    // The id comes from the cached copy that CacheClass returns. That copy is the one that later
    // lookups by class id can find.
    filter.allowed.insert(transrep::decode::CacheClass(std::move(data))->id);
  }
  return filter;
}

std::string MakeFlagFilterText(const ExportRequest& request) {
  auto describe = [](const char* prefix, std::uint32_t mask, FlagMatchMode mode) {
    char hex[16];
    // For example, mask 0x14 gives "14h," followed by the mode word.
    snprintf(hex, sizeof hex, "%xh,", mask);
    return std::string(prefix) + hex + FlagMatchModeWord(mode);
  };
  // An include mask takes precedence, and the exclude mask is described only when no include mask
  // is set.
  if (request.transFlags != 0) return describe("1,", request.transFlags, request.transFlagsMode);
  if (request.excludeTransFlags != 0) return describe("0,", request.excludeTransFlags, request.excludeTransFlagsMode);
  return {};
}
