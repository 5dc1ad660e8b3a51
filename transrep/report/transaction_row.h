// One exported transaction as the main export query delivers it, completed by
// the signature check and the export loop.
#pragma once

#include <cstdint>
#include <string>

namespace transrep::db {
class CDbStatement;
}

namespace transrep::report {

// Dates are year*10000 + month*100 + day, times hour*10000 + minute*100 +
// second, fractions billionths of a second; 0 where the database holds null.
struct TransactionRow {
  std::int32_t transNum = 0;     // T.TRANS_ID
  std::int32_t userId = 0;
  std::int32_t transType = 0;    // T.TRANS_TYPE
  std::int32_t sessionId = 0;
  std::int32_t tradeDate = 0;
  std::string status;
  std::int32_t serverDate = 0;
  std::int32_t serverTime = 0;
  std::int64_t serverTimeFraction = 0;
  std::int32_t replyTime = 0;
  std::int64_t replyTimeFraction = 0;
  std::int64_t orderNum = 0;     // T.TS_NUMBER
  std::string clientCode;
  std::string signErrorMsg;
  // "0" valid, "1" verification failed, "2" pure data without a certificate
  // hash; empty when nothing was verified.
  std::string signStatus;
  std::string signerCertCryptoType;
  std::string signerCertSerialNumber;
  std::string signerCertSubject;
  std::string signerCertIssuer;
  std::int32_t baseStopOrder = 0;  // only when the stop-order columns are selected
  std::int32_t baseStopOrderDate = 0;
  std::int32_t baseStopOrderTime = 0;
  std::int64_t baseStopOrderFraction = 0;
  std::string exchangeNumber;
  std::int32_t parentTransId = 0;
};

// Reads columns 2 to 13 of the main export query's current row; the caller has
// read column 1 (T.REQUEST_ID) and reads the data columns after these.
TransactionRow ReadTransactionRow(db::CDbStatement& statement);

}  // namespace transrep::report
