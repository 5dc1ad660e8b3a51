// Export modes 2 and 3: a file or three per transaction beside the output name,
// holding what the report would have shown; the report itself is deleted.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "report_facts.h"
#include "transrep_run.h"

namespace e2e {
namespace {

std::set<std::string> FilesIn(const testsupport::TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  }
  return names;
}

// "trans_info.xml0000012345": the output name and the transaction number in ten digits.
std::string BaseName(const TransrepRun& run, const XmlElement& trans) {
  char number[16];
  std::snprintf(number, sizeof number, "%010lld", static_cast<long long>(TransNum(trans)));
  return std::filesystem::path(run.output).filename().string() + number;
}

std::vector<const XmlElement*> BaselineWhere(const std::function<bool(const XmlElement&)>& keep) {
  std::vector<const XmlElement*> kept;
  for (const XmlElement* trans : BaselineReport().Transactions()) {
    if (keep(*trans)) kept.push_back(trans);
  }
  return kept;
}

// What a run in a file mode leaves besides the files of the transactions.
void ExpectNoReport(const RunResult& result) {
  EXPECT_EQ(result.exitCode, 1) << result.LogText();
  EXPECT_FALSE(result.reportBytes.has_value());
  // "No data" is the report's word; the files were written.
  EXPECT_FALSE(result.Logged("No data")) << result.LogText();
}

TEST(E2eFileModes, Mode2WritesTheSignedDataOfEachTransaction) {
  TransrepRun run;
  RunResult result = run.Run({"-exportmode2"});
  ExpectNoReport(result);

  // Every transaction, also those with empty pure data (an empty file).
  std::set<std::string> expectedFiles{"transrep.ini", "transrep.log"};
  for (const XmlElement* trans : BaselineReport().Transactions()) {
    const std::string name = BaseName(run, *trans) + ".sgn";
    expectedFiles.insert(name);
    EXPECT_EQ(testsupport::ReadBytes(run.Dir().File(name)), DecodeBase64(trans->Child("PureData")->text)) << name;
  }
  EXPECT_EQ(FilesIn(run.Dir()), expectedFiles);
}

// The ".desc" listing of a transaction as the report describes it: the class, the
// type and its record length, then each field; values of text fields as formatted there.
void ExpectListing(const std::string& listing, const XmlElement& trans) {
  const XmlElement& data = *trans.Child("TransData");
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < listing.size();) {
    const std::size_t end = listing.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF";
    lines.push_back(listing.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 1 + std::stoul(data.Attr("FieldsNum")));
  long length = 0;
  for (const XmlElement& field : data.children) length += std::stol(field.Attr("Size"));
  EXPECT_EQ(lines[0], "Class=" + data.Attr("ClassCode") + "; TransName=" + data.Attr("Description") +
                          "; TransID=" + trans.Attr("TransID") + "; Length=" + std::to_string(length));
  for (std::size_t i = 0; i < data.children.size(); ++i) {
    const XmlElement& field = data.children[i];
    const std::string head = "Field=" + field.Attr("Number") + "; Name=" + field.Attr("Name") +
                             "; Desc=" + field.Attr("Description") + "; Length=" + field.Attr("Size") + "; Value=";
    ASSERT_EQ(lines[i + 1].substr(0, head.size()), head);
    if (field.Attr("Type") == "0") {
      EXPECT_EQ(lines[i + 1].substr(head.size()), field.Attr("PreparedValue"));
    }
  }
}

TEST(E2eFileModes, Mode3WritesRecordSignatureAndListingOfEachTransaction) {
  TransrepRun run;
  RunResult result = run.Run({"-exportmode3", "-uid1001,1011"});
  ExpectNoReport(result);

  std::set<std::string> expectedFiles{"transrep.ini", "transrep.log"};
  std::vector<const XmlElement*> exported =
      BaselineWhere([](const XmlElement& t) { return In({"1001", "1011"}, t.Attr("UID")); });
  int unsigned_ = 0;
  for (const XmlElement* trans : exported) {
    const std::string base = BaseName(run, *trans);
    SCOPED_TRACE(base);
    expectedFiles.insert({base + ".data", base + ".sign", base + ".desc"});
    EXPECT_EQ(testsupport::ReadBytes(run.Dir().File(base + ".data")), trans->Child("Data")->text);
    const XmlElement* sign = trans->Child("Sign");
    EXPECT_EQ(testsupport::ReadBytes(run.Dir().File(base + ".sign")), sign ? DecodeBase64(sign->text) : "");
    if (!sign) ++unsigned_;
    ExpectListing(testsupport::ReadBytes(run.Dir().File(base + ".desc")), *trans);
  }
  EXPECT_EQ(FilesIn(run.Dir()), expectedFiles);
  // The users chosen have signed and unsigned transactions, so both kinds of ".sign" occur.
  EXPECT_GT(unsigned_, 0);
  EXPECT_LT(unsigned_, static_cast<int>(exported.size()));
}

}  // namespace
}  // namespace e2e
