#include "report/report_output.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "report/body_elements.h"
#include "report/trans_element.h"
#include "report/transactions_report.h"
#include "temp_dir.h"
#include "xml_check.h"

namespace transrep::report {
namespace {

TEST(ReportOutputFileTest, ReplacesAnExistingFile) {
  testsupport::TempDir dir;
  const std::string path = dir.File("trans_info.xml");
  testsupport::WriteBytes(path, "an older and longer report");
  CReportOutput output = CReportOutput::Open(path, false);
  ASSERT_TRUE(output.IsOpen());
  EXPECT_TRUE(output.Write("<a>"));
  EXPECT_TRUE(output.Write("</a>"));
  EXPECT_TRUE(output.Close());
  EXPECT_TRUE(output.AllWritten());
  EXPECT_EQ(testsupport::ReadBytes(path), "<a></a>");
}

TEST(ReportOutputFileTest, AFileThatCannotBeCreatedIsNotOpen) {
  testsupport::TempDir dir;
  CReportOutput output = CReportOutput::Open(dir.File("missing/trans_info.xml"), false);
  EXPECT_FALSE(output.IsOpen());
  EXPECT_FALSE(output.Write("<a/>"));
  EXPECT_FALSE(output.AllWritten());
  EXPECT_NE(output.FailureText().find("No such file or directory"), std::string::npos) << output.FailureText();
}

TEST(ReportOutputFileTest, AFullDiskIsReportedAndEndsTheWriting) {
  CReportOutput output = CReportOutput::Open("/dev/full", false);
  ASSERT_TRUE(output.IsOpen());
  EXPECT_FALSE(output.Write("<a/>"));
  EXPECT_FALSE(output.AllWritten());
  EXPECT_NE(output.FailureText().find("No space left on device"), std::string::npos) << output.FailureText();
  EXPECT_FALSE(output.Write("x"));
  EXPECT_FALSE(output.Close());
}

// Writes reach the file a block at a time: nothing until a write fills the
// block, then all of it in one piece, and the rest when the file is closed.
TEST(ReportOutputFileTest, BlocksGoOutWhenFullAndTheRestOnClose) {
  testsupport::TempDir dir;
  const std::string path = dir.File("trans_info.xml");
  CReportOutput output = CReportOutput::Open(path, false, 1000);
  ASSERT_TRUE(output.IsOpen());
  EXPECT_TRUE(output.Write(std::string(400, 'a')));
  EXPECT_TRUE(output.Write(std::string(400, 'b')));
  EXPECT_EQ(testsupport::ReadBytes(path), "");
  EXPECT_TRUE(output.Write(std::string(400, 'c')));
  EXPECT_EQ(testsupport::ReadBytes(path), std::string(400, 'a') + std::string(400, 'b') + std::string(400, 'c'));
  EXPECT_TRUE(output.Write("d"));
  EXPECT_TRUE(output.Close());
  EXPECT_EQ(testsupport::ReadBytes(path).size(), 1201u);
  EXPECT_EQ(testsupport::ReadBytes(path).back(), 'd');
}

// A full disk is seen at the write that fills the first block, not only at the end.
TEST(ReportOutputFileTest, AFullDiskIsSeenAtTheFirstBlock) {
  CReportOutput output = CReportOutput::Open("/dev/full", false, 1000);
  ASSERT_TRUE(output.IsOpen());
  EXPECT_TRUE(output.Write(std::string(999, 'a')));
  EXPECT_TRUE(output.AllWritten());
  EXPECT_FALSE(output.Write("b"));
  EXPECT_FALSE(output.AllWritten());
  EXPECT_NE(output.FailureText().find("No space left on device"), std::string::npos) << output.FailureText();
  EXPECT_FALSE(output.Write("c"));
  EXPECT_FALSE(output.Close());
}

// Exit codes of the child that writes under a file-size limit.
enum ChildResult { kAllWritten = 10, kFailureSeen = 11, kNotOpen = 12 };

// Writes a report of about 4000 bytes into a file limited to 1000 bytes; a
// write that stops short at the limit must not be taken for success.
int WriteUnderFileSizeLimit(const std::string& path, std::size_t fileBlock) {
  std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing the process
  rlimit limit{1000, 1000};
  setrlimit(RLIMIT_FSIZE, &limit);
  CReportOutput output = CReportOutput::Open(path, false, fileBlock);
  if (!output.IsOpen()) return kNotOpen;
  {
    CTransactionsReport report(output, ExportSettings{}, "1.0.0.1");
    WriteTransStart(output, TransactionRow{});
    WriteReply(output, std::string(4000, 'r'));
    WriteTransEnd(output);
  }
  return output.Close() ? kAllWritten : kFailureSeen;
}

// Each write at once, in small blocks, and all of it when the file is closed.
TEST(ReportOutputFileTest, AWriteBeyondTheFileSizeLimitIsReported) {
  for (std::size_t fileBlock : {std::size_t{0}, std::size_t{512}, CReportOutput::kFirstMemoryBlock}) {
    SCOPED_TRACE(fileBlock);
    testsupport::TempDir dir;
    const std::string path = dir.File("trans_info.xml");
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) _exit(WriteUnderFileSizeLimit(path, fileBlock));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kFailureSeen);
    EXPECT_EQ(testsupport::ReadBytes(path).size(), 1000u);
  }
}

TEST(ReportOutputMemoryTest, AReportLargerThanTheFirstBlockIsComplete) {
  const std::string reply(1000, 'r');
  const int transactions = static_cast<int>(3 * CReportOutput::kFirstMemoryBlock / reply.size());
  CReportOutput output = CReportOutput::Open("", true);
  ASSERT_TRUE(output.IsOpen());
  {
    CTransactionsReport report(output, ExportSettings{}, "1.0.0.1");
    for (int i = 1; i <= transactions; ++i) {
      TransactionRow row;
      row.transNum = i;
      WriteTransStart(output, row);
      WriteReply(output, reply);
      WriteTransEnd(output);
    }
  }
  EXPECT_TRUE(output.AllWritten());
  const std::string document(output.MemoryImage());
  EXPECT_GT(document.size(), 3 * CReportOutput::kFirstMemoryBlock);
  reporttest::XmlCheck check = reporttest::CheckWellFormed(document);
  ASSERT_TRUE(check.wellFormed) << check.messages;
  EXPECT_EQ(reporttest::EvaluateXPath(document, "count(//*[local-name()=\"Trans\"])"), std::to_string(transactions));
  EXPECT_EQ(reporttest::EvaluateXPath(document, "(//*[local-name()=\"Trans\"])[last()]/@TransNum"),
            std::to_string(transactions));
  output.ShrinkToFit();
  EXPECT_EQ(output.MemoryImage(), document);
}

}  // namespace
}  // namespace transrep::report
