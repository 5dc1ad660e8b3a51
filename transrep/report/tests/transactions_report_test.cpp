/*
 * Tests the root element of the report. Constructing CTransactionsReport on an in-memory output
 * writes the declaration, an optional stylesheet instruction and the root start tag with its
 * filter attributes. The closing tag appears once the report object leaves its scope. The tests
 * compare exact documents, check single attributes and escapes, confirm that absent filters write
 * nothing, and check the declared encoding through xmllint.
 */
#include "report/transactions_report.h"

#include <gtest/gtest.h>

#include <string>

#include "xml_check.h"

namespace transrep::report {
namespace {

// Written unchanged as the ProgramVersion attribute.
const std::string kVersion = "1.0.0.1 Jan  1 2024 00:00:00";

// The whole document of a report without transactions.
std::string EmptyReport(const ExportSettings& settings) {
  // The report object lives only inside the braces, so the closing root tag is already in the
  // image when MemoryImage is read.
  CReportOutput output = CReportOutput::Open("", true);
  { CTransactionsReport report(output, settings, kVersion); }
  return std::string(output.MemoryImage());
}

// Both dates are yyyymmdd integers, so 20240109 is written as "2024-01-09".
ExportSettings Period() {
  ExportSettings settings;
  settings.startDate = 20240109;
  settings.endDate = 20240131;
  return settings;
}

void ExpectWellFormed(const std::string& document) {
  reporttest::XmlCheck check = reporttest::CheckWellFormed(document);
  EXPECT_TRUE(check.wellFormed) << check.messages << document;
}

TEST(TransactionsReportTest, WithoutFiltersHoldsOnlyVersionAndPeriod) {
  std::string document = EmptyReport(Period());
  EXPECT_EQ(document, std::string(reporttest::kDeclaration) +
                          "<TransactionsReport xmlns=\"urn:tavo:trans-info:v1.0\" ProgramVersion=\"" + kVersion +
                          "\" StartDate=\"2024-01-09\" EndDate=\"2024-01-31\">\r\n"
                          "</TransactionsReport>\r\n");
  ExpectWellFormed(document);
}

// Each filter becomes one attribute, in the fixed order shown. List items are joined with commas,
// and exchange numbers are each wrapped in &apos;. The info type lists are sorted and given a
// leading marker: include set {"5","3"} becomes "1,3,5", and exclude-only set {"7"} becomes "0,7".
TEST(TransactionsReportTest, RecordsEveryFilterInItsOrder) {
  ExportSettings settings = Period();
  settings.xslHref = "report.xsl";
  settings.uidList = "1,2";
  settings.excludeUidList = "3";
  settings.flagFilterText = "1,ch,any";
  settings.withSign = true;
  settings.clientMask = "CL*";
  settings.statuses = "34";
  settings.transNums = {"10", "11"};
  settings.orderNums = {"77"};
  settings.exchangeNums = {"A1", "B2"};
  settings.transInfoTypes = {"5", "3"};
  settings.excludeTransInfoExTypes = {"7"};
  std::string document = EmptyReport(settings);
  EXPECT_EQ(document, std::string(reporttest::kDeclaration) +
                          "<?xml-stylesheet type=\"text/xsl\" href=\"report.xsl\"?>\r\n"
                          "<TransactionsReport xmlns=\"urn:tavo:trans-info:v1.0\" ProgramVersion=\"" + kVersion +
                          "\" StartDate=\"2024-01-09\" EndDate=\"2024-01-31\" UID=\"1,2\" ExcludeUID=\"3\""
                          " TransFlags=\"1,ch,any\" SignAvailable=\"1\" ClientCode=\"CL*\" TransStatus=\"34\""
                          " TransNum=\"10,11\" OrderNum=\"77\" ExchangeNum=\"&apos;A1&apos;,&apos;B2&apos;\""
                          " TransInfoType=\"1,3,5\" TransInfoExType=\"0,7\">\r\n"
                          "</TransactionsReport>\r\n");
  ExpectWellFormed(document);
}

// Each case starts from Period, changes one setting, and looks for the attribute exactly as
// written.
TEST(TransactionsReportTest, AttributeValuesAsTheyAreWritten) {
  struct Case {
    const char* name;
    void (*set)(ExportSettings&);
    const char* attribute;  // name="value" as written
  };
  // When both sign flags are set, SignAvailable is "1". The sort is by bytes, so "10" comes before
  // "9". When both an include and an exclude set are given, only the include set is written, with
  // marker 1.
  const Case cases[] = {
      {"unsigned only", [](ExportSettings& s) { s.withNoSign = true; }, " SignAvailable=\"0\""},
      {"signed wins over unsigned",
       [](ExportSettings& s) {
         s.withSign = true;
         s.withNoSign = true;
       },
       " EndDate=\"2024-01-31\" SignAvailable=\"1\">"},
      {"info types in byte order", [](ExportSettings& s) { s.transInfoTypes = {"10", "9"}; },
       " TransInfoType=\"1,10,9\""},
      {"excluded info types", [](ExportSettings& s) { s.excludeTransInfoTypes = {"7"}; }, " TransInfoType=\"0,7\""},
      {"the include set wins", [](ExportSettings& s) {
         s.transInfoExTypes = {"2"};
         s.excludeTransInfoExTypes = {"7"};
       },
       " TransInfoExType=\"1,2\""},
      {"escaped client mask", [](ExportSettings& s) { s.clientMask = "A&B<\"C\">"; },
       " ClientCode=\"A&amp;B&lt;&quot;C&quot;&gt;\""},
      {"escaped statuses", [](ExportSettings& s) { s.statuses = "3'&"; }, " TransStatus=\"3&apos;&amp;\""},
      {"escaped list items", [](ExportSettings& s) { s.exchangeNums = {"A&1", "B'2"}; },
       " ExchangeNum=\"&apos;A&amp;1&apos;,&apos;B&apos;2&apos;\""},
      {"Cyrillic client code unchanged", [](ExportSettings& s) { s.clientMask = "\xca\xcb"; },
       " ClientCode=\"\xca\xcb\""},
  };
  for (const Case& c : cases) {
    ExportSettings settings = Period();
    c.set(settings);
    std::string document = EmptyReport(settings);
    EXPECT_NE(document.find(c.attribute), std::string::npos) << c.name << "\n" << document;
    ExpectWellFormed(document);
  }
}

// Default settings carry only the period, so none of these names, and no stylesheet instruction,
// may appear.
TEST(TransactionsReportTest, EmptyFiltersWriteNoAttribute) {
  std::string document = EmptyReport(Period());
  for (const char* name : {"<?xml-stylesheet", "UID=", "TransFlags=", "SignAvailable=", "ClientCode=",
                           "TransStatus=", "TransNum=", "OrderNum=", "ExchangeNum=", "TransInfoType="}) {
    EXPECT_EQ(document.find(name), std::string::npos) << name;
  }
}

// The href is escaped, so the "?>" inside the name becomes "?&gt;" and cannot end the processing
// instruction early.
TEST(TransactionsReportTest, TheStylesheetReferenceIsEscaped) {
  ExportSettings settings = Period();
  settings.xslHref = "a\"b?>c&d.xsl";
  std::string document = EmptyReport(settings);
  EXPECT_NE(document.find("href=\"a&quot;b?&gt;c&amp;d.xsl\"?>"), std::string::npos) << document;
  ExpectWellFormed(document);
}

// rfind with position 0 matches only at offset 0, so the declaration must start the document.
// xmllint decodes the declared Windows-1251 bytes and prints UTF-8, so the expected value is the
// same text in UTF-8.
TEST(TransactionsReportTest, DeclaresAndUsesWindows1251) {
  ExportSettings settings = Period();
  settings.clientMask = "\xca\xeb\xe8\xe5\xed\xf2";  // "Клиент" in Windows-1251
  std::string document = EmptyReport(settings);
  EXPECT_EQ(document.rfind(reporttest::kDeclaration, 0), 0u);
  EXPECT_EQ(reporttest::EvaluateXPath(document, "/*/@ClientCode"), "\xd0\x9a\xd0\xbb\xd0\xb8\xd0\xb5\xd0\xbd\xd1\x82");
}

}  // namespace
}  // namespace transrep::report
