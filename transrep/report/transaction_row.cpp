/*
 * Fills a TransactionRow from the current row of the main export query, one column per Get call,
 * leaving the signature and stop-order fields for later stages.
 */
#include "transaction_row.h"

#include "db/db_statement.h"

namespace transrep::report {

TransactionRow ReadTransactionRow(db::CDbStatement& statement) {
  TransactionRow row;
  // Calls must stay in this order, since each reads the next column.
  row.transNum = statement.GetInt(0);
  row.userId = statement.GetInt(0);
  row.sessionId = statement.GetInt(0);
  row.tradeDate = statement.GetDate(0);
  row.status = statement.GetString("");
  row.serverDate = statement.GetDateTimeFraction(&row.serverTime, &row.serverTimeFraction, 0);
  row.replyTime = statement.GetTimeFraction(&row.replyTimeFraction, 0);
  row.orderNum = statement.GetInt64(0);
  row.exchangeNumber = statement.GetString("");
  row.clientCode = statement.GetString("");
  row.transType = statement.GetInt(0);
  row.parentTransId = statement.GetInt(0);
  return row;
}

}  // namespace transrep::report
