// The report's disk fills up while rows are still coming: the run stops reading,
// says so in the log and ends with code 5, without claiming an export.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "own_database.h"
#include "transrep_run.h"

namespace e2e {
namespace {

// Files that this process and its children write may grow to the given size;
// a write past it fails (EFBIG) as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit{bytes, previous_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST(E2eReportWriteFailure, AFullDiskEndsTheRunWithCode5) {
  // A journal whose report is many times the room left.
  OwnDatabase database("diskfull", 3000, 7);
  ASSERT_TRUE(database.Created());
  TransrepRun run(database.Name());
  run.reportCut = true;
  RunResult result;
  {
    FileSizeLimit limit(3 << 20);
    result = run.Run();
  }
  EXPECT_EQ(result.exitCode, 5) << result.LogText();
  EXPECT_TRUE(result.LoggedPrefix("L0", "Error write file " + run.output)) << result.LogText();
  for (const LogRecord& record : result.log) {
    EXPECT_EQ(record.text.find("Exported"), std::string::npos) << record.text;
  }
  ASSERT_TRUE(result.reportBytes);
  EXPECT_LE(result.reportBytes->size(), std::size_t{3} << 20);
}

}  // namespace
}  // namespace e2e
