// The page of a demo report, its signatures checked by cryptbridge as the demo checks
// them, in headless Chromium: the table is there with a row per transaction, a row
// opens to show its fields, and a screenshot of it is kept in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "installed_transrep.h"
#include "report_page.h"
#include "transrep_run.h"
#include "webdriver_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

TEST(E2eReportPageInBrowser, TableIsThereAndARowOpensToShowItsFields) {
  InstalledTransrep installed(Provider::kCryptbridge);
  SignedRun run(installed, "CheckSign=1\nStopOrderExtraInfo=1\n");
  RunResult result = run.Run();
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  fs::create_directories(REPORT_PAGE_DIR);
  const std::string pagePath = std::string(REPORT_PAGE_DIR) + "/trans_info.html";
  const testsupport::ChildResult xsltproc = MakeReportPage(run.output, pagePath);
  ASSERT_EQ(xsltproc.exitCode, 0) << xsltproc.standardOutput;

  const ParsedDocument report = ParsedDocument::Xml(run.output);
  const std::vector<xmlNode*> failed = report.Nodes("//t:Trans[@SignStatus='1' and t:TransData/t:Field]");
  const std::vector<xmlNode*> verified = report.Nodes("//t:Trans[@SignStatus='0' and t:TransData/t:Field]");
  ASSERT_FALSE(failed.empty()) << "cryptbridge found no signature of the journal bad";
  ASSERT_FALSE(verified.empty()) << "cryptbridge found no signature of the journal good";

  BrowserSession browser(1600, 1000);
  browser.Open("file://" + pagePath);
  EXPECT_EQ(browser.FindAll("table#transactions > tbody").size(), report.Count("//t:Trans"));
  EXPECT_EQ(browser.Text(browser.Find("#count-failed")), std::to_string(report.Count("//t:Trans[@SignStatus='1']")));

  // A row whose check failed opens to its fields and closes again; the others stay closed.
  const std::string row = browser.Find("tbody#t" + report.String("@TransNum", failed.front()));
  const std::string fields = browser.Find("tr.more", row);
  const std::string firstFields = browser.Find("table#transactions > tbody:first-of-type tr.more");
  ASSERT_NE(firstFields, fields);
  EXPECT_FALSE(browser.Displayed(fields));
  browser.Click(browser.Find("tr.row label", row));
  ASSERT_TRUE(browser.Displayed(fields)) << "the row did not open";
  std::vector<std::string> shownNames;
  for (const std::string& name : browser.FindAll("table.fields td.name", fields)) shownNames.push_back(browser.Text(name));
  EXPECT_EQ(shownNames, report.Strings("t:TransData/t:Field/@Name", failed.front()));
  EXPECT_EQ(browser.Text(browser.Find("td.signature .error", row)), report.String("@SignErrorMsg", failed.front()));
  EXPECT_FALSE(browser.Displayed(firstFields)) << "another row opened too";
  browser.Click(browser.Find("tr.row label", row));
  EXPECT_FALSE(browser.Displayed(fields)) << "the row did not close";

  // The picture for the README: the page from its top, the first verified row with fields opened.
  browser.Open("file://" + pagePath);
  browser.Click(browser.Find("tbody#t" + report.String("@TransNum", verified.front()) + " tr.row label"));
  const std::string png = browser.ScreenshotPng();
  ASSERT_EQ(png.substr(0, kPngSignature.size()), kPngSignature);
  testsupport::WriteBytes(std::string(REPORT_PAGE_DIR) + "/trans_info.png", png);

  // One switch opens every row (the elements found before the page was opened again are gone).
  browser.Click(browser.Find("label.open-all"));
  EXPECT_TRUE(browser.Displayed(browser.Find("table#transactions > tbody:last-of-type tr.more")));
}

}  // namespace
}  // namespace e2e
