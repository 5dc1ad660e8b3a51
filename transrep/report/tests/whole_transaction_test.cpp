// A stored record decoded and written as a whole Trans element, read back
// through xmllint as a reader of the report sees it.
#include <gtest/gtest.h>

#include "decode/field_loop.h"
#include "decode/pure_data.h"
#include "report/body_elements.h"
#include "report/trans_data_element.h"
#include "xml_check.h"

namespace transrep::report {
namespace {

using decode::CFieldDescription;
using decode::CTransDescription;

// Only the number, name, type and size are set, so every other description attribute keeps its
// default.
CFieldDescription Field(std::int32_t number, const char* name, std::int32_t type, std::int32_t size) {
  CFieldDescription field;
  field.number = number;
  field.name = name;
  field.type = type;
  field.size = size;
  return field;
}

// Decoding uses the fields in the order AppendField adds them, with sizes 1, 6, 10, 6 and 8, which
// makes a 31-byte record. The side field's enumMap is parsed from its enumValues text so that a
// decoded code can be mapped to its label.
CTransDescription NewOrder() {
  CTransDescription description;
  description.description = "\xcd\xee\xe2\xe0\xff \xe7\xe0\xff\xe2\xea\xe0";  // "Новая заявка"
  description.flags = 0x4;
  CFieldDescription side = Field(1, "BUYSELL", 4, 1);
  side.enumCount = 2;
  side.enumValues = "B=\xca\xf3\xef\xe8\xf2\xfc|S=\xcf\xf0\xee\xe4\xe0\xf2\xfc";  // Купить, Продать
  side.enumMap = decode::ParseEnumMap(side.enumValues);
  decode::AppendField(description, side);
  decode::AppendField(description, Field(2, "SECCODE", 8, 6));
  decode::AppendField(description, Field(3, "PRICE", 3, 10));
  decode::AppendField(description, Field(4, "COMMENT", 8, 6));
  decode::AppendField(description, Field(5, "EXPIRY", 5, 8));
  return description;
}

TEST(WholeTransactionTest, ADecodedTransactionReadsBackAsStored) {
  const CTransDescription description = NewOrder();
  decode::CClassData classData{7, "TQBR", "", 0, 0, 0, 0};
  // The record is 31 bytes in field order: "B", "SBER  ", "0001234500", the six bytes
  // "a\x01<b>\t", then "20240115".
  const std::string record = std::string("BSBER  0001234500") + "a\x01<b>\t" + "20240115";
  const std::string pureData = decode::DecodeHex("4142004344");
  // The test expects these scales to give SECCODE a LotSize of 10 and PRICE a Scale of 4, so that
  // "0001234500" is prepared as "123.45".
  std::vector<decode::DecodedField> fields =
      decode::DecodeFields(description, classData, record, decode::TransactionScales{10, 4, 4, 0});

  // All body elements are written inside the frame's Trans in this order, and the signature comes
  // from the same pure data that WritePureData writes.
  std::string document = reporttest::MakeDocument([&](CReportOutput& output) {
    WriteData(output, record, false);
    WritePureData(output, pureData);
    WriteReply(output, "OK & done");
    WriteSign(output, decode::SplitPureData(pureData).signature);
    WriteStopOrderData(output, 5, 0, 0);
    WriteTransDataStart(output, classData, description);
    // The decoded fields share indexes with description.fields.
    for (size_t k = 0; k < fields.size(); ++k) WriteField(output, description.fields[k], fields[k], false);
    WriteTransDataEnd(output);
  });

  reporttest::XmlCheck check = reporttest::CheckWellFormed(document);
  // ASSERT stops the test here, because the XPath reads below mean nothing on a document that does
  // not parse.
  ASSERT_TRUE(check.wellFormed) << check.messages << document;
  auto read = [&](const std::string& xpath) { return reporttest::EvaluateXPath(document, xpath); };
  // The report declares a default namespace, so elements are matched by local-name() and not by
  // plain names.
  auto field = [&](int number, const char* attribute) {
    return read("//*[local-name()=\"Field\"][@Number=\"" + std::to_string(number) + "\"]/@" + attribute);
  };
  EXPECT_EQ(read("count(//*[local-name()=\"Field\"])"), "5");
  EXPECT_EQ(read("//*[local-name()=\"TransData\"]/@Description"), "Новая заявка");
  EXPECT_EQ(field(1, "PreparedValue"), "Купить");
  EXPECT_EQ(field(2, "LotSize"), "10");
  EXPECT_EQ(field(3, "PreparedValue"), "123.45");
  EXPECT_EQ(field(3, "Scale"), "4");
  EXPECT_EQ(field(4, "Value"), "a\xe2\x90\x81<b>\t");  // the control byte as its picture U+2401
  EXPECT_EQ(field(5, "PreparedValue"), "2024-01-15");
  // The control byte in COMMENT is written unencoded because encodeNonChar is false.
  EXPECT_EQ(field(5, "DateType"), "date");
  EXPECT_EQ(read("//*[local-name()=\"Reply\"]"), "OK & done");
  // normalize-space drops the line breaks and tabs that surround the base64 blocks.
  EXPECT_EQ(read("normalize-space(//*[local-name()=\"PureData\"])"), "QUIAQ0Q=");
  EXPECT_EQ(read("normalize-space(//*[local-name()=\"Sign\"])"), "Q0Q=");
  EXPECT_EQ(read("//*[local-name()=\"StopOrderData\"]/@LinkedOrder"), "5");
}

}  // namespace
}  // namespace transrep::report
