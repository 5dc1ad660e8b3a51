/*
 * Tests the Trans start and end tags. It checks the exact bytes for a fully filled row and for a
 * default row, then checks one attribute at a time from a table of cases. It also covers the
 * 256-byte cut of the sign error message and the fixed end tag.
 */
#include "report/trans_element.h"

#include <gtest/gtest.h>

#include <string>

#include "xml_check.h"

namespace transrep::report {
namespace {

std::string StartTag(const TransactionRow& row) {
  return reporttest::WrittenBy([&](CReportOutput& output) { WriteTransStart(output, row); });
}

// MakeDocument already opens a default Trans and closes it after the body. The body ends that
// frame Trans first and then opens the row's own Trans, which the frame's final WriteTransEnd
// closes, so both are siblings under the root.
void ExpectWellFormedWith(const TransactionRow& row) {
  std::string document = reporttest::MakeDocument([&](CReportOutput& output) {
    WriteTransEnd(output);  // closes the frame's own Trans, so that row's element is a sibling
    WriteTransStart(output, row);
  });
  reporttest::XmlCheck check = reporttest::CheckWellFormed(document);
  EXPECT_TRUE(check.wellFormed) << check.messages << document;
}

// Every conditional attribute is set here. Fractions are written as nine nanosecond digits with
// the trailing zeros dropped. So 500000000 gives "09:30:05.5", 1000 gives ".000001", and the base
// stop fraction 120000000 gives "17:00:00.12".
TransactionRow FullRow() {
  TransactionRow row;
  row.transNum = 1001;
  row.userId = 12;
  row.transType = 3;
  row.sessionId = 7;
  row.tradeDate = 20240115;
  row.status = "3";
  row.serverDate = 20240115;
  row.serverTime = 93005;
  row.serverTimeFraction = 500000000;
  row.replyTime = 93006;
  row.replyTimeFraction = 1000;
  row.orderNum = 9876543210LL;
  row.clientCode = "CL1";
  row.signErrorMsg = "bad";
  row.signStatus = "1";
  row.signerCertSerialNumber = "01AB";
  row.signerCertSubject = "CN=Trader";
  row.signerCertIssuer = "CN=CA";
  row.signerCertCryptoType = "GOST";
  row.exchangeNumber = "EX-1";
  row.baseStopOrder = 55;
  row.baseStopOrderDate = 20240114;
  row.baseStopOrderTime = 170000;
  row.baseStopOrderFraction = 120000000;
  row.parentTransId = 1000;
  return row;
}

// Fixes the attribute order. The base stop order's date, time and fraction are combined into one
// BaseStopOrderTime value.
TEST(TransElementTest, WritesEveryAttributeInItsOrder) {
  EXPECT_EQ(StartTag(FullRow()),
            "\t<Trans TransNum=\"1001\" UID=\"12\" TransID=\"3\" SessionID=\"7\" TradeDate=\"2024-01-15\""
            " Status=\"3\" TavoDate=\"2024-01-15\" TavoTime=\"09:30:05.5\" ReplyTime=\"09:30:06.000001\""
            " OrderNum=\"9876543210\" ClientCode=\"CL1\" SignErrorMsg=\"bad\" SignStatus=\"1\""
            " SignerCertSerialNumber=\"01AB\" SignerCertSubject=\"CN=Trader\" SignerCertIssuer=\"CN=CA\""
            " SignerCertCryptoType=\"GOST\" ExchangeNum=\"EX-1\" BaseStopOrder=\"55\""
            " BaseStopOrderTime=\"2024-01-14 17:00:00.12\" ParentTransID=\"1000\">\r\n");
  ExpectWellFormedWith(FullRow());
}

// A zero date is written as an empty value and a zero time as "00:00:00". The signing, exchange,
// base stop order and parent attributes are all left out.
TEST(TransElementTest, ANullRowWritesOnlyTheAlwaysPresentAttributes) {
  EXPECT_EQ(StartTag(TransactionRow{}),
            "\t<Trans TransNum=\"0\" UID=\"0\" TransID=\"0\" SessionID=\"0\" TradeDate=\"\" Status=\"\""
            " TavoDate=\"\" TavoTime=\"00:00:00\" ReplyTime=\"00:00:00\" OrderNum=\"0\" ClientCode=\"\">\r\n");
}

// Each case changes a default row through a captureless lambda, which converts to the plain
// function pointer stored in set.
TEST(TransElementTest, AttributesByCase) {
  struct Case {
    const char* name;
    void (*set)(TransactionRow&);
    const char* present;  // written as shown
    const char* absent;   // not written at all
  };
  // A base stop date alone, with baseStopOrder still 0, writes neither BaseStopOrder attribute.
  // Both a zero and a negative parent omit ParentTransID. The comma expression in the last case
  // sets all three fields, and time 100 becomes "00:01:00".
  const Case cases[] = {
      {"fraction 0 has no point", [](TransactionRow& r) { r.serverTime = 93005; }, " TavoTime=\"09:30:05\"",
       "09:30:05."},
      {"negative order number", [](TransactionRow& r) { r.orderNum = -5; }, " OrderNum=\"-5\"", nullptr},
      {"status escaped", [](TransactionRow& r) { r.status = "A&B"; }, " Status=\"A&amp;B\"", nullptr},
      {"client code escaped", [](TransactionRow& r) { r.clientCode = "<C\"1\">"; },
       " ClientCode=\"&lt;C&quot;1&quot;&gt;\"", nullptr},
      {"sign error escaped", [](TransactionRow& r) { r.signErrorMsg = "line1\nline2 'x'"; },
       " SignErrorMsg=\"line1&#10;line2 &apos;x&apos;\"", nullptr},
      {"parent 0", [](TransactionRow& r) { r.parentTransId = 0; }, nullptr, "ParentTransID"},
      {"parent negative", [](TransactionRow& r) { r.parentTransId = -1; }, nullptr, "ParentTransID"},
      {"no base stop order", [](TransactionRow& r) { r.baseStopOrderDate = 20240101; }, nullptr, "BaseStopOrder"},
      {"base stop order without fraction",
       [](TransactionRow& r) { r.baseStopOrder = 9, r.baseStopOrderDate = 20240101, r.baseStopOrderTime = 100; },
       " BaseStopOrder=\"9\" BaseStopOrderTime=\"2024-01-01 00:01:00\"", nullptr},
  };
  for (const Case& c : cases) {
    TransactionRow row;
    c.set(row);
    std::string tag = StartTag(row);
    if (c.present != nullptr) {
      EXPECT_NE(tag.find(c.present), std::string::npos) << c.name << "\n" << tag;
    }
    if (c.absent != nullptr) {
      EXPECT_EQ(tag.find(c.absent), std::string::npos) << c.name << "\n" << tag;
    }
    ExpectWellFormedWith(row);
  }
}

// The input is 256 'e' bytes plus 44 'x' bytes, 300 in all. The closing quote must follow the
// 256th 'e', so every 'x' is dropped.
TEST(TransElementTest, TheSignErrorMessageIsCutTo256Bytes) {
  TransactionRow row;
  row.signErrorMsg = std::string(256, 'e') + std::string(44, 'x');
  std::string tag = StartTag(row);
  EXPECT_NE(tag.find(" SignErrorMsg=\"" + std::string(256, 'e') + "\""), std::string::npos) << tag;
}

// The end tag uses one tab of indentation, matching the start tag.
TEST(TransElementTest, TheEndTag) {
  EXPECT_EQ(reporttest::WrittenBy([](CReportOutput& output) { WriteTransEnd(output); }), "\t</Trans>\r\n");
}

}  // namespace
}  // namespace transrep::report
