#include "driver/export_row.h"

ExportRow ReadExportRow(transrep::db::CDbStatement& statement, bool baseStopOrder) {
  using transrep::decode::kNullLotOrScale;
  ExportRow r;
  statement.GetInt64(0);  // REQUEST_ID: selected, not exported
  r.row = transrep::report::ReadTransactionRow(statement);
  r.transData = statement.GetString("");
  r.pureHex = statement.GetString("");
  r.pureHex += statement.GetString("");
  r.reply = statement.GetString("");
  r.certificateHash = statement.GetString("");
  r.scales.lot = statement.GetInt(kNullLotOrScale);
  r.scales.scale = statement.GetInt(kNullLotOrScale);
  r.scales.coScale = statement.GetInt(kNullLotOrScale);
  r.scales.qtyScale = statement.GetInt(0);
  if (baseStopOrder) {
    r.row.baseStopOrder = statement.GetInt(0);
    r.row.baseStopOrderDate =
        statement.GetDateTimeFraction(&r.row.baseStopOrderTime, &r.row.baseStopOrderFraction, 0);
  }
  return r;
}
