/*
 * Reads stop-order links in one of two ways: per transaction with a prepared statement, or for a
 * range of transaction numbers at once into a map keyed by transaction number.
 */
#include "driver/stop_order_links.h"

#include <string>

#include "db/db_statement.h"
#include "evtrace.h"

namespace {

StopOrderLinks ReadLinks(transrep::db::CDbStatement& statement) {
  StopOrderLinks links;
  links.linkedOrder = statement.GetInt64(0);
  links.resultOrderNum = statement.GetInt64(0);
  links.generatedTransId = statement.GetInt(0);
  return links;
}

}  // namespace

std::optional<StopOrderLinks> ReadStopOrderLinks(transrep::db::CDbStatement& statement) {
  std::string errorText;
  if (!statement.Execute(errorText)) {
    devent(0, "Error %s [%d]\n%s", "sorder", 1587, errorText.c_str());
    return std::nullopt;
  }
  // No row gives zeroed links rather than nothing, so a caller can tell a transaction without a
  // stop order from a failed query.
  if (statement.IsEof()) return StopOrderLinks{};
  return ReadLinks(statement);
}

std::optional<std::map<std::int32_t, StopOrderLinks>> ReadStopOrderLinksOfRange(transrep::db::CDbStatement& statement,
                                                                              std::int32_t first, std::int32_t last) {
  std::string errorText;
  if (!statement.ExecDirect(kStopOrdersOfRangeSql, errorText, {first, last})) return std::nullopt;
  std::map<std::int32_t, StopOrderLinks> links;
  for (; !statement.IsEof(); statement.Fetch()) {
    // TRANS_ID is read before ReadLinks, matching its place first in the range query's column
    // list.
    const std::int32_t transNum = statement.GetInt(0);
    StopOrderLinks read = ReadLinks(statement);
    links.emplace(transNum, read);  // the first stop order of the transaction counts
  }
  // A failed fetch ends the loop just like the end of the rows, so it is checked here to keep a
  // partial map from being returned as complete.
  if (statement.FetchFailed()) return std::nullopt;
  return links;
}
