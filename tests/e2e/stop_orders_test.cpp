// Stop orders in the report: the stop order an order was generated from, on the
// order's Trans element, and the links of a stop order, in its StopOrderData
// element, each exactly as dbo.stop_orders holds them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "own_database.h"
#include "report_facts.h"
#include "transrep_run.h"

namespace e2e {
namespace {

// Description flags of the types whose stop-order links are looked up.
constexpr std::uint32_t kStopOrderLinkTypes = 0x88002000;

// The element's bytes with `text` inserted before the first occurrence of `before`;
// fails the test when there is none.
std::string InsertedBefore(std::string element, const std::string& before, const std::string& text) {
  const std::size_t at = element.find(before);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << before << " in " << element.substr(0, 200);
    return element;
  }
  return element.insert(at, text);
}

struct StopOrderRow {
  std::string stopOrderId;
  std::string setTime;  // as PostgreSQL writes a timestamp: seconds, then '.' and the digits that are not 0
  std::int64_t linkedOrder = 0;
  std::int64_t resultOrderNum = 0;
  std::int64_t generatedTransId = 0;
};

// The rows of dbo.stop_orders by the column named (trans_id or generated_trans_id).
std::map<std::int64_t, StopOrderRow> StopOrdersBy(const std::string& database, const std::string& column) {
  std::map<std::int64_t, StopOrderRow> rows;
  for (const auto& row : Psql(database, "SET DateStyle = ISO; SELECT " + column +
                                            ", stop_order_id, set_time::text, linked_order, result_order_num,"
                                            " coalesce(generated_trans_id, 0) FROM dbo.stop_orders WHERE " +
                                            column + " IS NOT NULL")) {
    rows[std::stoll(row.at(0))] = {row.at(1), row.at(2), std::stoll(row.at(3)), std::stoll(row.at(4)),
                                   std::stoll(row.at(5))};
  }
  return rows;
}

// An order that a stop order generated carries that stop order's number and set time
// after its other attributes, before ParentTransID; nothing else of the report changes.
TEST(E2eBaseStopOrder, GeneratedOrdersNameTheirStopOrder) {
  const Report& baseline = BaselineReport();
  const std::map<std::int64_t, StopOrderRow> byGenerated = StopOrdersBy("", "generated_trans_id");

  TransrepRun run;
  run.general = "BaseStopOrder=1\n";
  RunResult result = run.Run();
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  const Report report = result.ParsedReport();
  ASSERT_EQ(TransNums(report), TransNums(baseline));

  std::vector<std::string> expected;
  int generated = 0;
  bool fractionWithoutTrailingZero = false;
  for (const XmlElement* trans : baseline.Transactions()) {
    std::string element(baseline.Source(*trans));
    auto found = byGenerated.find(TransNum(*trans));
    if (found != byGenerated.end()) {
      ++generated;
      const StopOrderRow& stop = found->second;
      const std::size_t tagEnd = element.find("\">\r\n");
      const std::size_t parent = element.find("\" ParentTransID=\"");
      element.insert(parent < tagEnd ? parent : tagEnd,
                     "\" BaseStopOrder=\"" + stop.stopOrderId + "\" BaseStopOrderTime=\"" + stop.setTime);
      if (stop.setTime.size() < 26) fractionWithoutTrailingZero = true;
    }
    expected.push_back(element);
  }
  ExpectTransElements(report, expected);
  EXPECT_GE(generated, 3);
  EXPECT_TRUE(fractionWithoutTrailingZero) << "no set time of the journal ends in a zero digit";
}

// With StopOrderExtraInfo a transaction of a type with stop-order links and a row of
// dbo.stop_orders gets a StopOrderData element that names the values that are not 0,
// just before TransData. Two rows are added: one for an order of a type without
// links, which is not looked up, and one for a negotiated order, whose type has links.
TEST(E2eStopOrderExtraInfo, StopOrderDataHoldsTheLinksOfTheStopOrdersRow) {
  const Report& baseline = BaselineReport();
  for (const XmlElement* trans : baseline.Transactions()) {
    ASSERT_EQ(trans->Child("StopOrderData"), nullptr) << "without the key, TransNum " << TransNum(*trans);
  }
  const XmlElement* plainOrder = nullptr;
  const XmlElement* negotiated = nullptr;
  for (const XmlElement* trans : baseline.Transactions()) {
    if (!plainOrder && Flags(*trans) == 0x4) plainOrder = trans;
    if (!negotiated && (Flags(*trans) & 0x80000000) != 0) negotiated = trans;
  }
  ASSERT_NE(plainOrder, nullptr);
  ASSERT_NE(negotiated, nullptr);

  OwnDatabase database("stoplinks");
  ASSERT_TRUE(database.Created());
  database.Execute("INSERT INTO dbo.stop_orders VALUES (9001, " + std::to_string(TransNum(*plainOrder)) +
                   ", '2024-03-11 12:00:00', 5, 6, 7);"
                   "INSERT INTO dbo.stop_orders VALUES (9002, " + std::to_string(TransNum(*negotiated)) +
                   ", '2024-03-11 12:00:00', 0, 0, 17)");
  const std::map<std::int64_t, StopOrderRow> byTrans = StopOrdersBy(database.Name(), "trans_id");

  TransrepRun run(database.Name());
  for (const char* setting : {"StopOrderExtraInfo=1\n", "StopOrderExtraInfo=2\n"}) {
    SCOPED_TRACE(setting);
    run.general = setting;
    RunResult result = run.Run();
    ASSERT_EQ(result.exitCode, 0) << result.LogText();
    const Report report = result.ParsedReport();
    ASSERT_EQ(TransNums(report), TransNums(baseline));

    std::vector<std::string> expected;
    std::map<std::string, int> kinds;  // how many elements of each attribute combination
    int stopOrdersWithoutLinks = 0;
    for (const XmlElement* trans : baseline.Transactions()) {
      std::string element(baseline.Source(*trans));
      auto found = byTrans.find(TransNum(*trans));
      if (found != byTrans.end() && (Flags(*trans) & kStopOrderLinkTypes) != 0) {
        const StopOrderRow& links = found->second;
        std::string line = "\t\t<StopOrderData ";
        std::string kind;
        if (links.linkedOrder != 0) {
          line += " LinkedOrder=\"" + std::to_string(links.linkedOrder) + "\"";
          kind += "L";
        }
        if (links.resultOrderNum != 0) {
          line += " ResultOrderNum=\"" + std::to_string(links.resultOrderNum) + "\"";
          kind += "R";
        }
        if (links.generatedTransId != 0) {
          line += " GenerateTransNum=\"" + std::to_string(links.generatedTransId) + "\"";
          kind += "G";
        }
        if (kind.empty()) {
          ++stopOrdersWithoutLinks;
        } else {
          ++kinds[kind];
          element = InsertedBefore(element, "\t\t<TransData ", line + " />\r\n");
        }
      }
      expected.push_back(element);
    }
    ExpectTransElements(report, expected);
    // The journal holds every kind: a linked order only, the order generated only, both,
    // none at all, and the negotiated order's generated number alone.
    EXPECT_GT(kinds["L"], 0);
    EXPECT_GT(kinds["RG"], 0);
    EXPECT_GT(kinds["LRG"], 0);
    EXPECT_EQ(kinds["G"], 1);
    EXPECT_GT(stopOrdersWithoutLinks, 0);
  }
}

}  // namespace
}  // namespace e2e
