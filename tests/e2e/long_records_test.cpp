// Records and pure data longer than their TRANS columns continue in dbo.trans_data:
// the report holds them whole, and the fields at their end are read from the
// continuation.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "own_database.h"
#include "transrep_run.h"

namespace e2e {
namespace {

struct StoredTransaction {
  std::string record;    // UTF-8, TRANS and its continuation up to the end marker
  std::string pureData;  // hexadecimal, the same
  std::size_t describedLength = 0;
  std::size_t continuedAt = 0;  // characters of the record that TRANS holds
};

// One sequence of dbo.trans_data (the record's or the pure data's columns) up to the
// first part whose first column holds the end marker.
std::string Continuation(const std::string& prefix) {
  return "coalesce((SELECT string_agg(coalesce(d." + prefix + "1, '') || coalesce(d." + prefix + "2, '') ||"
         " coalesce(d." + prefix + "3, '') || coalesce(d." + prefix + "4, ''), '' ORDER BY d.part)"
         " FROM dbo.trans_data d WHERE d.trans_id = t.trans_id AND d.part < coalesce((SELECT min(e.part)"
         " FROM dbo.trans_data e WHERE e.trans_id = t.trans_id AND e." + prefix + "1 LIKE '%##%'), 2147483647)), '')";
}

// The transactions whose record continues, by number.
std::map<std::int64_t, StoredTransaction> ContinuedTransactions() {
  std::map<std::int64_t, StoredTransaction> stored;
  for (const auto& row : Psql("",
           "SELECT t.trans_id, length(t.trans_data), (SELECT sum(f.field_size) FROM dbo.trans_field_desc f"
           " JOIN dbo.trans_desc td ON td.trans_id = f.trans_id AND td.sessionid = f.sessionid"
           " AND td.class_id = f.class_id WHERE f.trans_id = t.trans_type AND f.sessionid = t.session_id),"
           " coalesce(t.pure_trans_data, '') || coalesce(t.pure_trans_data1, '') || " + Continuation("pure_trans_data") +
           " || 'end', t.trans_data || " + Continuation("trans_data") +
           " FROM dbo.trans t WHERE length(t.trans_data) >= 1000")) {
    StoredTransaction& transaction = stored[std::stoll(row.at(0))];
    transaction.continuedAt = std::stoul(row.at(1));
    transaction.describedLength = std::stoul(row.at(2));
    transaction.pureData = row.at(3).substr(0, row.at(3).size() - 3);
    transaction.record = row.at(4);
  }
  return stored;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 0xF];
  }
  return hex;
}

TEST(E2eLongRecords, DataHoldsTheWholeRecordAndTheLastFieldComesFromTheContinuation) {
  const std::map<std::int64_t, StoredTransaction> stored = ContinuedTransactions();
  int checked = 0, longPureData = 0;
  for (const XmlElement* trans : BaselineReport().Transactions()) {
    auto found = stored.find(TransNum(*trans));
    if (found == stored.end()) continue;
    ++checked;
    const StoredTransaction& expected = found->second;
    SCOPED_TRACE("TransNum " + trans->Attr("TransNum"));
    const std::string record = trans->Child("Data")->text;
    EXPECT_EQ(record.size(), expected.describedLength);
    EXPECT_EQ(record, W(expected.record));

    const XmlElement& fields = *trans->Child("TransData");
    std::size_t sizes = 0;
    for (const XmlElement& field : fields.children) sizes += std::stoul(field.Attr("Size"));
    EXPECT_EQ(sizes, expected.describedLength);
    const XmlElement& last = fields.children.back();
    const std::size_t lastSize = std::stoul(last.Attr("Size"));
    // The last field ends past what TRANS holds.
    ASSERT_GT(expected.describedLength, expected.continuedAt);
    EXPECT_EQ(last.Attr("Value"), record.substr(expected.describedLength - lastSize));
    EXPECT_EQ(last.Attr("Value").size(), lastSize);

    EXPECT_EQ(Hex(DecodeBase64(trans->Child("PureData")->text)), expected.pureData);
    if (expected.pureData.size() >= 2000) ++longPureData;
  }
  EXPECT_GE(checked, 3);
  EXPECT_GT(longPureData, 0);
}

}  // namespace
}  // namespace e2e
