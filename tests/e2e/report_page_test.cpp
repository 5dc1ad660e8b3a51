// The report's HTML page made by xsltproc from reports of the demo journal: well-formed
// HTML with one row per transaction and the report's texts as characters; a cut-off or
// foreign file gives an error and no page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "installed_transrep.h"
#include "own_database.h"
#include "report_page.h"
#include "temp_dir.h"
#include "transrep_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Exports, makes the page beside the report and reads both.
struct ExportedPage {
  RunResult run;
  std::string pagePath;
  ParsedDocument report;
  ParsedDocument page;
};

ExportedPage ExportAndMakePage(TransrepRun& run, const std::vector<std::string>& args = {}) {
  RunResult result = run.Run(args);
  EXPECT_EQ(result.exitCode, 0) << result.LogText();
  const std::string pagePath = run.Dir().File("trans_info.html");
  const testsupport::ChildResult xsltproc = MakeReportPage(run.output, pagePath);
  EXPECT_EQ(xsltproc.exitCode, 0) << xsltproc.standardOutput;
  EXPECT_EQ(xsltproc.standardOutput, "");
  return {std::move(result), pagePath, ParsedDocument::Xml(run.output), ReadPage(pagePath)};
}

struct PageCase {
  std::string name;
  std::string general;             // [General] lines of the run
  std::vector<std::string> args;   // its command line
  bool checkedByFakeProvider;      // every signature check fails
  std::string priceDescription;    // the description of the field PRICE in this language
  std::vector<std::string> filters;
};

class E2eReportPage : public testing::TestWithParam<PageCase> {};

TEST_P(E2eReportPage, ShowsEveryTransactionOfTheReportAsCharacters) {
  const PageCase& c = GetParam();
  std::unique_ptr<InstalledTransrep> installed;
  std::unique_ptr<TransrepRun> run;
  if (c.checkedByFakeProvider) {
    installed = std::make_unique<InstalledTransrep>();
    run = std::make_unique<SignedRun>(*installed, c.general);
  } else {
    run = std::make_unique<TransrepRun>();
    run->general = c.general;
  }
  const ExportedPage exported = ExportAndMakePage(*run, c.args);
  ASSERT_TRUE(exported.report.Read() && exported.page.Read());
  ASSERT_GT(exported.report.Count("//t:Trans"), 0u);
  ExpectPageShowsReport(exported.page, exported.report);
  // Self-contained: no script, nothing loaded, links only within the page.
  EXPECT_EQ(exported.page.Count("//script | //link | //@src | //@href[not(starts-with(., '#'))]"), 0u);

  // Text the report had to escape shows as the characters it stands for, never as a reference.
  ASSERT_NE(exported.run.reportBytes->find("&amp;"), std::string::npos) << "the journal has no text with '&'";
  const std::string shown = exported.page.String("/html/body");
  for (const char* reference : {"&amp;", "&quot;", "&apos;", "&lt;", "&gt;", "&#"}) {
    EXPECT_EQ(shown.find(reference), std::string::npos) << reference;
  }
  EXPECT_GT(exported.page.Count("//table[@class='fields']//tr[td[2]='PRICE' and td[3]='" + c.priceDescription + "']"), 0u)
      << "descriptions in the run's language";
  EXPECT_EQ(exported.page.Strings("//td[@id='filters']/ul/li"), c.filters);
  if (c.filters.empty()) {
    EXPECT_EQ(exported.page.String("//td[@id='filters']"), "none: every transaction of the period");
  }
  if (c.checkedByFakeProvider) {
    EXPECT_NE(exported.page.String("//*[@id='count-failed']"), "0");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, E2eReportPage,
    testing::Values(PageCase{"RussianUnchecked", "", {}, false, "Цена", {}},
                    PageCase{"EnglishWithStopOrders", "Language=en\nStopOrderExtraInfo=1\n", {}, false, "Price", {}},
                    PageCase{"FailedChecks", "CheckSign=1\n", {}, true, "Цена", {}},
                    PageCase{"Filtered",
                             "",
                             {"-client1002*", "-status23", "-excludetransflags0x44", "-TransInfoType1,3"},
                             false,
                             "Цена",
                             {"Transaction flags without all of 0x44 (0,44h,all)", "Client code 1002*",
                              "Statuses 23", "Info types only 1,3"}}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// A text as a literal of an SQL statement.
std::string Sql(const std::string& text) {
  std::string literal = "'";
  for (char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

TEST(E2eReportPageHostile, TextsThatLookLikeMarkupShowAsText) {
  OwnDatabase database("page_hostile");
  ASSERT_TRUE(database.Created());
  const std::string trans = std::to_string(TransNums(BaselineReport()).at(3));
  const std::string client = "<i>x</i>\"&'";
  const std::string reply = "</span></td><script>alert(\"r\")</script>";
  const std::string firstName = "<img src=x onerror=alert(1)>";
  const std::string orgName = "A & B <style>body{display:none}</style>";
  const std::string commentDescription = "<!-- <b title='x'>\"d\"</b>";
  database.Execute("UPDATE dbo.trans SET client_code = " + Sql(client) + ", trans_reply_data = " + Sql(reply) +
                   " || chr(1) || chr(9) || '&amp;' || chr(10) || ']]>' WHERE trans_id = " + trans + ";" +
                   "UPDATE dbo.person SET person_first_name = " + Sql(firstName) + ";" +
                   "UPDATE dbo.organization SET org_name = " + Sql(orgName) + ";" +
                   "UPDATE dbo.trans_field_desc SET field_desc = " + Sql(commentDescription) +
                   " WHERE field_name = 'COMMENT'");
  TransrepRun run(database.Name());
  const ExportedPage exported = ExportAndMakePage(run);
  ASSERT_TRUE(exported.report.Read() && exported.page.Read());
  ExpectPageShowsReport(exported.page, exported.report);

  // Only the page's own elements: none of the texts became markup.
  EXPECT_EQ(exported.page.Count("//script | //img | //i | //comment()"), 0u);
  EXPECT_EQ(exported.page.Count("//style"), 1u);
  EXPECT_EQ(exported.page.Count("//*[@title or @onerror or @src]"), 0u);
  const std::string row = "//tbody[@id='t" + trans + "']";
  EXPECT_EQ(exported.page.String(row + "/tr[1]/td[@class='client']"), client);
  // The control byte shows as its picture, U+2401.
  EXPECT_EQ(exported.page.String(row + "//div[@class='reply']/span[@class='text']"),
            reply + "\u2401\t&amp;\n]]>");
  EXPECT_EQ(exported.page.String(row + "/tr[1]/td[@class='user']/text()").substr(0, firstName.size()), firstName);
  const std::string organization = exported.page.String(row + "//dt[.='Organization']/following-sibling::dd[1]");
  EXPECT_TRUE(organization.ends_with(" " + orgName)) << organization;
  const std::vector<std::string> comments = exported.page.Strings("//table[@class='fields']//tr[td[2]='COMMENT']/td[3]");
  ASSERT_FALSE(comments.empty());
  for (const std::string& shown : comments) EXPECT_EQ(shown, commentDescription);
}

// A report that a killed run cut off, or a file that is no report, gives xsltproc's error
// naming what is wrong, and no page at all, so that nothing looks like a complete page.
TEST(E2eReportPageBadInput, CutOffOrForeignFileGivesAnErrorAndNoPage) {
  const std::string& report = BaselineReport().Bytes();
  const std::size_t secondTrans = report.find("\t<Trans ", report.find("\t<Trans ") + 1);
  const std::size_t lastTransEnd = report.rfind("\t</Trans>\r\n") + 11;
  struct BadCase {
    std::string name;
    std::string bytes;
    std::string said;
  };
  const std::vector<BadCase> cases = {
      {"cut in a start tag", report.substr(0, secondTrans + 20), "Couldn't find end of Start Tag Trans"},
      {"cut in a field list", report.substr(0, report.find("<Field ", secondTrans) + 60), "Premature end of data"},
      {"cut after a whole transaction", report.substr(0, lastTransEnd),
       "Premature end of data in tag TransactionsReport"},
      {"cut in the root's end tag", report.substr(0, report.size() - 10), "TransactionsReport"},
      {"nothing written", "", "Document is empty"},
      {"a signed report", "\x30\x82\x10\x00\x06\x09" + report, "Start tag expected"},
      {"an XML file that is no report", "<?xml version=\"1.0\"?>\n<TransactionsReport StartDate=\"2024-03-11\"/>\n",
       "not a transactions report"},
  };
  testsupport::TempDir dir;
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteBytes(dir.File("trans_info.xml"), c.bytes);
    const testsupport::ChildResult xsltproc = MakeReportPage(dir.File("trans_info.xml"), dir.File("trans_info.html"));
    EXPECT_NE(xsltproc.exitCode, 0);
    EXPECT_NE(xsltproc.standardOutput.find(c.said), std::string::npos) << xsltproc.standardOutput;
    EXPECT_FALSE(fs::exists(dir.File("trans_info.html")));
  }
}

}  // namespace
}  // namespace e2e
