/*
 * Tests how the TransData start and end tags and the Field elements are written. Each test builds
 * its decoded inputs by hand and compares the exact bytes from WrittenBy with the expected text.
 * It then wraps the same writes in a whole report through MakeDocument, so xmllint also checks
 * that the escaped and encoded output still parses.
 */
#include "report/trans_data_element.h"

#include <gtest/gtest.h>

#include <string>

#include "xml_check.h"

namespace transrep::report {
namespace {

using decode::CClassData;
using decode::CFieldDescription;
using decode::CTransDescription;
using decode::DecodedField;

// Places writeBody inside a full report frame and runs xmllint on the result. A failure prints
// xmllint's messages followed by the whole document, so the broken byte can be found.
void ExpectWellFormedDocument(const std::function<void(CReportOutput&)>& writeBody) {
  std::string document = reporttest::MakeDocument(writeBody);
  reporttest::XmlCheck check = reporttest::CheckWellFormed(document);
  EXPECT_TRUE(check.wellFormed) << check.messages << document;
}

// Three empty entries in fields give FieldsNum="3", because the count comes from fields.size() and
// not from any enum count. Flags 0xa804a00c appears as 2818875404, and infoExType -1 appears as
// 4294967295 because the writer casts it to a 32-bit unsigned value.
CTransDescription Description() {
  CTransDescription description;
  description.description = "New order";
  description.flags = 0xa804a00c;
  description.infoType = 1;
  description.infoExType = -1;
  description.fields.resize(3);
  return description;
}

// A class whose type, subtype, behavior and special behavior are all 0 writes none of those
// attributes, so only ClassID and ClassCode precede Description.
TEST(TransDataElementTest, ClassWithoutTypeOrBehaviorWritesIdAndCodeOnly) {
  CClassData classData;
  classData.id = 4;
  classData.code = "TQBR";
  std::string written =
      reporttest::WrittenBy([&](CReportOutput& o) { WriteTransDataStart(o, classData, Description()); });
  EXPECT_EQ(written,
            "\t\t<TransData ClassID=\"4\" ClassCode=\"TQBR\" Description=\"New order\" FieldsNum=\"3\""
            " Flags=\"2818875404\" InfoType=\"1\" InfoExType=\"4294967295\">\r\n");
}

// The positional values run id 4, code "T&Q", an unused text, then type 7, subtype 2, behavior -3
// and special behavior 1. Every nonzero one is written, negative values included. The ampersand
// and angle brackets come out as entities.
TEST(TransDataElementTest, FullClassWithEscapedTexts) {
  CClassData classData{4, "T&Q", "info", 7, 2, -3, 1};
  CTransDescription description = Description();
  description.description = "<Buy>";
  auto write = [&](CReportOutput& o) {
    WriteTransDataStart(o, classData, description);
    WriteTransDataEnd(o);
  };
  EXPECT_EQ(reporttest::WrittenBy(write),
            "\t\t<TransData ClassID=\"4\" ClassCode=\"T&amp;Q\" ClassType=\"7\" ClassSubType=\"2\""
            " ClassBehavior=\"-3\" ClassSpecialBehavior=\"1\" Description=\"&lt;Buy&gt;\" FieldsNum=\"3\""
            " Flags=\"2818875404\" InfoType=\"1\" InfoExType=\"4294967295\">\r\n"
            "\t\t</TransData>\r\n");
  ExpectWellFormedDocument(write);
}

// Only type varies between callers. Flags 0x10000 is expected as 65536, and defaultValue "0" as
// DefValue="0".
CFieldDescription Field(std::int32_t type) {
  CFieldDescription field;
  field.number = 2;
  field.name = "PRICE";
  field.description = "Price";
  field.size = 10;
  field.type = type;
  field.flags = 0x10000;
  field.defaultValue = "0";
  return field;
}

// Sets everything that makes an optional attribute appear: a nonzero lot, a type that carries a
// scale, and both info values. The expected string fixes the attribute order.
TEST(TransDataElementTest, FieldWithEveryAttribute) {
  CFieldDescription field = Field(3);
  field.enumCount = 1;
  field.enumValues = "B=Buy";
  field.info = 13;
  field.infoEx = -2;
  // The positional order is raw value, prepared value, scale, date type and lot. The string
  // matches this: Value, PreparedValue, Scale="4", no DateType, and LotSize="100".
  DecodedField value{"0001234500", "123.45", 4, "", 100};
  EXPECT_EQ(reporttest::WrittenBy([&](CReportOutput& o) { WriteField(o, field, value, true); }),
            "\t\t\t<Field Number=\"2\" Name=\"PRICE\" Description=\"Price\" Size=\"10\" LotSize=\"100\" Type=\"3\""
            " Flags=\"65536\" Scale=\"4\" DefValue=\"0\" EnumCount=\"1\" EnumValues=\"B=Buy\""
            " Value=\"0001234500\" PreparedValue=\"123.45\" InfoType=\"13\" InfoExType=\"-2\"/>\r\n");
}

// Table-driven test. Each case names one substring that must appear and one that must not, and
// nullptr skips either check.
TEST(TransDataElementTest, FieldAttributesByCase) {
  struct Case {
    const char* name;
    CFieldDescription field;
    DecodedField value;
    bool encodeNonChar;
    const char* present;
    const char* absent;
  };
  CFieldDescription enumField = Field(4);
  enumField.enumValues = "B=<Buy>|S='Sell'";
  CFieldDescription flagged = Field(1);
  // INT32_MIN is spelled this way because the literal 2147483648 does not fit an int. Field flags
  // are written signed, as "-2147483648".
  flagged.flags = -2147483647 - 1;
  // With encodeNonChar, a line feed in the raw value empties Value and PreparedValue and moves the
  // raw bytes into a base64 block with its own CRLF and tab indentation. Without the flag, the
  // line feed is escaped as &#10;, which keeps xmllint's attribute normalization from turning it
  // into a space. A value with no control byte is never encoded, even when the flag is set.
  const Case cases[] = {
      {"type 4 has no scale", Field(4), {"B", "Buy", 7, "", 0}, false, " Flags=\"65536\" DefValue=", "Scale="},
      {"type 5 has no scale but a date type", Field(5), {"00000000", "0", 7, "GTC", 0}, false,
       " DefValue=\"0\" EnumCount=\"0\" EnumValues=\"\" DateType=\"GTC\" Value=\"00000000\" PreparedValue=\"0\"",
       "Scale="},
      {"type 6 always has a scale", Field(6), {"", "", 6, "", 0}, false, " Scale=\"6\"", nullptr},
      {"type 1 has a scale", Field(1), {"1", "1", 0, "", 0}, false, " Scale=\"0\"", nullptr},
      {"type 2 has a scale", Field(2), {"1", "0.01", 2, "", 0}, false, " Scale=\"2\"", nullptr},
      {"text type has no scale", Field(8), {" x ", "x", 2, "", 0}, false, " Value=\" x \" PreparedValue=\"x\"",
       "Scale="},
      {"no lot", Field(3), {"1", "1", 2, "", 0}, false, nullptr, "LotSize="},
      {"negative flags", flagged, {"1", "1", 0, "", 0}, false, " Flags=\"-2147483648\"", nullptr},
      {"no info types", Field(3), {"1", "1", 2, "", 0}, false, " PreparedValue=\"1\"/>", nullptr},
      {"escaped enum values", enumField, {"S", "'Sell'", 0, "", 0}, false,
       " EnumValues=\"B=&lt;Buy&gt;|S=&apos;Sell&apos;\" Value=\"S\" PreparedValue=\"&apos;Sell&apos;\"", nullptr},
      {"line feed encoded", Field(8), {"a\nb", "a\nb", 0, "", 0}, true,
       " Value=\"\" PreparedValue=\"\" ValueEncoded=\"\r\n\t\t\t\tYQpi\r\n\t\t\"/>\r\n", nullptr},
      {"line feed escaped", Field(8), {"a\nb", "a\nb", 0, "", 0}, false,
       " Value=\"a&#10;b\" PreparedValue=\"a&#10;b\"/>", "ValueEncoded"},
      {"plain value not encoded", Field(8), {"ab", "ab", 0, "", 0}, true, " Value=\"ab\" PreparedValue=\"ab\"",
       "ValueEncoded"},
  };
  // Each Field is written inside a TransData with a default class, so the document xmllint reads
  // has the same nesting the report uses.
  for (const Case& c : cases) {
    auto write = [&](CReportOutput& o) {
      WriteTransDataStart(o, CClassData{}, Description());
      WriteField(o, c.field, c.value, c.encodeNonChar);
      WriteTransDataEnd(o);
    };
    std::string written = reporttest::WrittenBy(write);
    if (c.present != nullptr) {
      EXPECT_NE(written.find(c.present), std::string::npos) << c.name << "\n" << written;
    }
    if (c.absent != nullptr) {
      EXPECT_EQ(written.find(c.absent), std::string::npos) << c.name << "\n" << written;
    }
    ExpectWellFormedDocument(write);
  }
}

}  // namespace
}  // namespace transrep::report
