// The links of a stop order that the StopOrderData element shows: the order it
// is linked with, the order it made and the transaction that made that order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace transrep::db {
class CDbStatement;
}

struct StopOrderLinks {
  std::int64_t linkedOrder = 0;
  std::int64_t resultOrderNum = 0;
  std::int32_t generatedTransId = 0;
};

// The links of one transaction's stop order, prepared with the transaction
// number bound as its parameter.
inline constexpr const char* kStopOrderSql =
    "SELECT LINKED_ORDER, RESULT_ORDER_NUM, GENERATED_TRANS_ID FROM dbo.STOP_ORDERS WHERE TRANS_ID=?";

// The links of a range of transactions' stop orders, with the first and the
// last transaction number as its parameters.
inline constexpr const char* kStopOrdersOfRangeSql =
    "SELECT TRANS_ID, LINKED_ORDER, RESULT_ORDER_NUM, GENERATED_TRANS_ID FROM dbo.STOP_ORDERS "
    "WHERE TRANS_ID BETWEEN ? AND ? ORDER BY TRANS_ID, STOP_ORDER_ID";

// Executes the prepared statement of one transaction: the links of its stop
// order (zeros when there is none); nothing after a logged failure.
std::optional<StopOrderLinks> ReadStopOrderLinks(transrep::db::CDbStatement& statement);

// Runs the range statement for the transactions numbered first to last: the
// links of each one's stop order, the first by STOP_ORDER_ID when it entered
// several; transactions without one are left out. Nothing when the query
// fails (its diagnostics are logged).
std::optional<std::map<std::int32_t, StopOrderLinks>> ReadStopOrderLinksOfRange(transrep::db::CDbStatement& statement,
                                                                              std::int32_t first, std::int32_t last);
