/*
 * Makes a report's HTML page with xsltproc, reads it with the HTML parser and checks it against
 * the parsed report. ExpectPageShowsReport pairs the i-th tbody of the transactions table with the
 * i-th Trans element and hands each pair to a RowCheck. RowCheck compares cells found by XPath
 * relative to the row with report values found relative to the Trans element. The page's period,
 * program version and counts per signature word are checked last.
 */
#include "report_page.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace e2e {
namespace {

// The word the page shows for a transaction's SignStatus.
std::string SignWord(const std::string& signStatus) {
  // Any other status, such as an absent or empty one, is shown as "not checked", and it is counted
  // under that word too.
  static const std::map<std::string, std::string> kWords = {{"0", "verified"}, {"1", "failed"}, {"2", "unsigned"}};
  const auto word = kWords.find(signStatus);
  return word != kWords.end() ? word->second : "not checked";
}

// Holds references to both documents and bare node pointers, so both documents must outlive it; it
// is built and run at once for one row.
class RowCheck {
 public:
  RowCheck(const ParsedDocument& page, xmlNode* row, const ParsedDocument& report, xmlNode* trans)
      : page_(page), row_(row), report_(report), trans_(trans) {}

  // Every check here is non-fatal, so a row reports all its mismatches. The ASSERT inside
  // ExpectFields returns only from that method, and the checks after it still run.
  void Run() const {
    EXPECT_EQ(Shown("@id"), "t" + Attr("TransNum"));
    EXPECT_EQ(Shown("normalize-space(tr[1]/td[1])"), Attr("TransNum"));
    EXPECT_EQ(Shown("tr[1]/td[@class='when']"), Attr("TavoDate") + " " + Attr("TavoTime"));
    EXPECT_EQ(Shown("tr[1]/td[@class='client']"), Attr("ClientCode"));
    EXPECT_EQ(Shown("tr[1]/td[@class='status']"), Attr("Status"));
    ExpectUser();
    ExpectDecodedColumns();
    ExpectSignature();
    ExpectFields();
    EXPECT_EQ(Shown("tr[2]//div[@class='reply']/span[@class='text']"), Reported("t:Reply"));
    for (const char* link : {"LinkedOrder", "ResultOrderNum", "GenerateTransNum"}) {
      // An empty number means the report has no such link, so nothing is checked for it. Otherwise
      // the number need only occur somewhere in the links paragraph.
      const std::string number = Reported(std::string("t:StopOrderData/@") + link);
      if (number.empty()) continue;
      EXPECT_NE(Shown("tr[2]//p[@class='links']").find(number), std::string::npos) << link;
    }
  }

 private:
  std::string Shown(const std::string& xpath) const { return page_.String(xpath, row_); }
  std::string Reported(const std::string& xpath) const { return report_.String(xpath, trans_); }
  std::string Attr(const std::string& name) const { return Reported("@" + name); }
  std::string FieldValue(const std::string& name) const {
    // XPath string() of an empty node set is "", so a missing field expects an empty cell.
    return Reported("t:TransData/t:Field[@Name='" + name + "']/@PreparedValue");
  }

  void ExpectUser() const {
    // Without UserInfo the page can show only the numeric user id.
    if (report_.Count("t:UserInfo", trans_) == 0) {
      EXPECT_EQ(Shown("tr[1]/td[@class='user']"), "UID " + Attr("UID"));
      return;
    }
    // The three names are joined with single spaces even when some of them are empty.
    const std::string names = Reported("t:UserInfo/@Name1") + " " + Reported("t:UserInfo/@Name2") + " " +
                              Reported("t:UserInfo/@Name3");
    EXPECT_EQ(Shown("tr[1]/td[@class='user']/text()"), names);
    EXPECT_EQ(Shown("tr[1]/td[@class='user']/span[@class='login']"), Reported("t:UserInfo/@Login"));
    EXPECT_EQ(Shown("tr[2]//dt[.='Organization']/following-sibling::dd[1]"),
              Reported("t:UserInfo/@OrgCode") + " " + Reported("t:UserInfo/@OrgName"));
  }

  // Class and security, operation, price and quantity: from the fields named so, when present.
  void ExpectDecodedColumns() const {
    EXPECT_EQ(Shown("tr[1]/td[@class='security']/text()"), Reported("t:TransData/@ClassCode"));
    EXPECT_EQ(Shown("tr[1]/td[@class='security']/span"), FieldValue("SECCODE"));
    EXPECT_EQ(Shown("tr[1]/td[@class='operation']/b"), FieldValue("OPERATION"));
    EXPECT_EQ(Shown("tr[1]/td[@class='operation']/span"), Reported("t:TransData/@Description"));
    EXPECT_EQ(Shown("tr[1]/td[contains(@class,'price')]"), FieldValue("PRICE"));
    EXPECT_EQ(Shown("tr[1]/td[contains(@class,'quantity')]"), FieldValue("QUANTITY"));
  }

  void ExpectSignature() const {
    EXPECT_EQ(Shown("normalize-space(tr[1]/td[@class='signature']/span[@class='badge'])"), SignWord(Attr("SignStatus")));
    // A failed check shows why; the text is the report's, cut to nothing.
    EXPECT_EQ(Shown("tr[1]/td[@class='signature']/span[@class='error']"), Attr("SignErrorMsg"));
    // The attribute occurs once or not at all, so the page must show a signer span exactly when
    // the report names a signer certificate.
    EXPECT_EQ(page_.Count("tr[1]/td[@class='signature']/span[@class='signer']", row_),
              report_.Count("@SignerCertSubject", trans_));
  }

  void ExpectFields() const {
    const std::vector<xmlNode*> fields = report_.Nodes("t:TransData/t:Field", trans_);
    const std::vector<xmlNode*> shown = page_.Nodes("tr[2]//table[@class='fields']/tbody/tr", row_);
    // Stops here on a mismatch, because the loop below indexes shown by the report's field count.
    ASSERT_EQ(shown.size(), fields.size()) << "one line per field";
    for (std::size_t i = 0; i < fields.size(); ++i) {
      auto field = [&](const std::string& xpath) { return report_.String(xpath, fields[i]); };
      std::vector<std::string> expected = {field("@Number"), field("@Name"), field("@Description")};
      // An encoded value gives four cells (number, name, description, "base64 " plus the
      // normalized text). A plain one gives five, with the raw and the prepared value.
      if (report_.Count("@ValueEncoded", fields[i]) != 0) {
        expected.push_back("base64 " + field("normalize-space(@ValueEncoded)"));
      } else {
        expected.push_back(field("@Value"));
        expected.push_back(field("@PreparedValue"));
      }
      EXPECT_EQ(page_.Strings("td", shown[i]), expected) << "field " << field("@Name");
    }
  }

  const ParsedDocument& page_;
  xmlNode* row_;
  const ParsedDocument& report_;
  xmlNode* trans_;
};

}  // namespace

testsupport::ChildResult MakeReportPage(const std::string& reportPath, const std::string& pagePath) {
  return testsupport::RunChild(XSLTPROC_BINARY, {"-o", pagePath, TRANS_INFO_XSL, reportPath}, {},
                               testsupport::ChildErrors::kWithOutput);
}

ParsedDocument ReadPage(const std::string& pagePath) {
  // Failures are recorded but the page is still returned, so callers that need it check Read
  // themselves.
  ParsedDocument page = ParsedDocument::Html(pagePath);
  EXPECT_TRUE(page.Read()) << pagePath;
  EXPECT_EQ(page.Complaints(), std::vector<std::string>()) << "the HTML parser's complaints about " << pagePath;
  return page;
}

void ExpectPageShowsReport(const ParsedDocument& page, const ParsedDocument& report) {
  const std::vector<xmlNode*> transactions = report.Nodes("/t:TransactionsReport/t:Trans");
  const std::vector<xmlNode*> rows = page.Nodes("//table[@id='transactions']/tbody");
  ASSERT_EQ(rows.size(), transactions.size()) << "one row per Trans element";
  std::map<std::string, std::size_t> counts;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("TransNum " + report.String("@TransNum", transactions[i]));
    RowCheck(page, rows[i], report, transactions[i]).Run();
    // Words missing from counts are inserted as zero when looked up below. For example, statuses
    // 0, 0 and 2 expect count-verified 2, count-unsigned 1, and 0 for failed and unchecked.
    ++counts[SignWord(report.String("@SignStatus", transactions[i]))];
  }
  EXPECT_EQ(page.String("//td[@id='period']"),
            report.String("/*/@StartDate") + " to " + report.String("/*/@EndDate"));
  EXPECT_EQ(page.String("//td[@id='program-version']"), "transrep " + report.String("/*/@ProgramVersion"));
  EXPECT_EQ(page.String("//*[@id='count-transactions']"), std::to_string(transactions.size()));
  // The page's element ids differ from the words only for "not checked", whose count is under
  // "count-unchecked".
  const std::map<std::string, std::string> kCountIds = {
      {"verified", "verified"}, {"failed", "failed"}, {"unsigned", "unsigned"}, {"not checked", "unchecked"}};
  for (const auto& [word, id] : kCountIds) {
    EXPECT_EQ(page.String("//*[@id='count-" + id + "']"), std::to_string(counts[word])) << word;
  }
}

}  // namespace e2e
