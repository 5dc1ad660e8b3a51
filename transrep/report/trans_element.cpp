/*
 * Composes the start tag of one transaction's Trans element in the thread's shared element buffer
 * and writes it to the output in a single Write. WriteTransEnd writes the matching end tag, so
 * callers pair the two around whatever the element holds. Every attribute literal opens with the
 * quote that closes the previous value, so the order of these calls is also the order of the
 * quotes.
 */
#include "trans_element.h"

#include <string>

#include "report/value_formats.h"
#include "report/xml_text.h"

namespace transrep::report {

namespace {

void AddSignCheck(std::string& text, const TransactionRow& row) {
  // The message is cut to kSignErrorMsgMax bytes before escaping, so the escaped text can be
  // longer. Each of these attributes is left out when empty, so a row that was never verified
  // carries none of them.
  AddEscapedIfNotEmpty(text, "\" SignErrorMsg=\"", std::string_view(row.signErrorMsg).substr(0, kSignErrorMsgMax));
  AddEscapedIfNotEmpty(text, "\" SignStatus=\"", row.signStatus);
  AddEscapedIfNotEmpty(text, "\" SignerCertSerialNumber=\"", row.signerCertSerialNumber);
  AddEscapedIfNotEmpty(text, "\" SignerCertSubject=\"", row.signerCertSubject);
  AddEscapedIfNotEmpty(text, "\" SignerCertIssuer=\"", row.signerCertIssuer);
  AddEscapedIfNotEmpty(text, "\" SignerCertCryptoType=\"", row.signerCertCryptoType);
}

void AddBaseStopOrder(std::string& text, const TransactionRow& row) {
  // A zero base stop order means none. Otherwise date and time are joined with a space: 20240109,
  // 93005 and 500000000 give "2024-01-09 09:30:05.5", and a zero date leaves the value starting
  // with the space.
  if (row.baseStopOrder == 0) return;
  AddNumber(text, "\" BaseStopOrder=\"", row.baseStopOrder);
  AddAttribute(text, "\" BaseStopOrderTime=\"",
               FormatReportDate(row.baseStopOrderDate) + " " +
                   FormatTimeWithFraction(row.baseStopOrderTime, row.baseStopOrderFraction));
}

}  // namespace

void WriteTransStart(CReportOutput& output, const TransactionRow& row) {
  std::string& text = ElementText();
  text += "\t<Trans ";
  AddNumber(text, "TransNum=\"", row.transNum);
  AddNumber(text, "\" UID=\"", row.userId);
  AddNumber(text, "\" TransID=\"", row.transType);
  AddNumber(text, "\" SessionID=\"", row.sessionId);
  AddAttribute(text, "\" TradeDate=\"", FormatReportDate(row.tradeDate));
  AddEscaped(text, "\" Status=\"", row.status);
  AddAttribute(text, "\" TavoDate=\"", FormatReportDate(row.serverDate));
  AddAttribute(text, "\" TavoTime=\"", FormatTimeWithFraction(row.serverTime, row.serverTimeFraction));
  AddAttribute(text, "\" ReplyTime=\"", FormatTimeWithFraction(row.replyTime, row.replyTimeFraction));
  AddNumber(text, "\" OrderNum=\"", row.orderNum);
  AddEscaped(text, "\" ClientCode=\"", row.clientCode);
  AddSignCheck(text, row);
  AddEscapedIfNotEmpty(text, "\" ExchangeNum=\"", row.exchangeNumber);
  AddBaseStopOrder(text, row);
  if (row.parentTransId > 0) AddNumber(text, "\" ParentTransID=\"", row.parentTransId);
  text += "\">\r\n";
  output.Write(text);
}

void WriteTransEnd(CReportOutput& output) { output.Write("\t</Trans>\r\n"); }

}  // namespace transrep::report
