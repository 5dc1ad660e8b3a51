/*
 * Reads the current row of the main statement into an ExportRow, and gives the column types in the
 * same order for block fetching. The getters take no column index and read one column after
 * another. So both functions, and kSelect in export_query.cpp, must keep the same order.
 */
#include "driver/export_row.h"

ExportRow ReadExportRow(transrep::db::CDbStatement& statement, bool baseStopOrder) {
  using transrep::decode::kNullLotOrScale;
  ExportRow r;
  // The value is read and dropped only so that the next getters start at TRANS_ID.
  statement.GetInt64(0);  // REQUEST_ID: selected, not exported
  r.row = transrep::report::ReadTransactionRow(statement);
  r.transData = statement.GetString("");
  r.pureHex = statement.GetString("");
  // PURE_TRANS_DATA and PURE_TRANS_DATA1 are joined into one hexadecimal string before any
  // decoding.
  r.pureHex += statement.GetString("");
  r.reply = statement.GetString("");
  r.certificateHash = statement.GetString("");
  // NULL lot, scale and co-scale read as kNullLotOrScale, which HandleRow later hands to
  // ReplaceMissingScales. A NULL quantity scale reads as 0.
  r.scales.lot = statement.GetInt(kNullLotOrScale);
  r.scales.scale = statement.GetInt(kNullLotOrScale);
  r.scales.coScale = statement.GetInt(kNullLotOrScale);
  r.scales.qtyScale = statement.GetInt(0);
  // These two columns exist only when BuildExportQuery added the stop-order join, so reading them
  // otherwise would run past the select list.
  if (baseStopOrder) {
    r.row.baseStopOrder = statement.GetInt(0);
    r.row.baseStopOrderDate =
        statement.GetDateTimeFraction(&r.row.baseStopOrderTime, &r.row.baseStopOrderFraction, 0);
  }
  return r;
}

std::vector<transrep::db::ColumnType> MainStatementColumns(bool baseStopOrder) {
  using enum transrep::db::ColumnType;
  std::vector<transrep::db::ColumnType> columns{
      kInt64,                                                             // REQUEST_ID
      kInt32,     kInt32, kInt32, kTimestamp, kText, kTimestamp, kTimestamp,  // TRANS_ID ... REPLY_TIME
      kInt64,     kText,  kText,  kInt32,     kInt32,                       // TS_NUMBER ... PARENT_TRANS_ID
      kText,      kText,  kText,  kText,      kText,                        // TRANS_DATA ... CERTIFICATE_HASH
      kInt32,     kInt32, kInt32, kInt32};                                  // LOT, SCALE, CO_SCALE, QTY_SCALE
  // The stop-order types are appended last because those columns follow QTY_SCALE in the select
  // list.
  if (baseStopOrder) columns.insert(columns.end(), {kInt32, kTimestamp});  // STOP_ORDER_ID, SET_TIME
  return columns;
}
