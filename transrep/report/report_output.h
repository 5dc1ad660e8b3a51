// Where the report's text goes: a file, or memory when the finished report is
// to be signed before it is stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace transrep::report {

class CReportOutput {
 public:
  // The memory image starts with a block of this size and grows as needed.
  static constexpr std::size_t kFirstMemoryBlock = 1 << 20;

  // In file mode creates (or empties) the file, in memory mode reserves the
  // first block; IsOpen tells whether that worked. With a fileBlock, writes to
  // the file are collected and go out a block of at least that many bytes at a
  // time, in one system call; without, each write goes out at once.
  static CReportOutput Open(const std::string& fileName, bool inMemory, std::size_t fileBlock = 0);

  CReportOutput(CReportOutput&& other) noexcept;
  CReportOutput& operator=(CReportOutput&& other) noexcept;
  CReportOutput(const CReportOutput&) = delete;
  CReportOutput& operator=(const CReportOutput&) = delete;
  ~CReportOutput();

  bool IsOpen() const { return inMemory_ || fd_ >= 0; }

  // Appends the whole text, or returns false. After a failure every later
  // write is refused too: a report with a hole in it is no report. A write
  // that fills a file block is the one that fails when that block cannot be
  // written.
  bool Write(std::string_view text);

  // True while every write, and the closing of the file, succeeded. The
  // writers of the report do not look at single results; the export checks
  // this once the report is finished.
  bool AllWritten() const { return failure_.empty(); }
  // Why the report is incomplete, for the log; empty while AllWritten.
  const std::string& FailureText() const { return failure_; }

  // The report written so far, in memory mode.
  std::string_view MemoryImage() const { return buffered_; }
  // Gives back the memory the image does not use.
  void ShrinkToFit();

  // Writes out what the file block holds, closes the file and releases the
  // memory image; false when that failed.
  bool Close();

 private:
  CReportOutput() = default;
  bool WriteToFile(std::string_view text);
  bool WriteToMemory(std::string_view text);
  bool WriteBlock();
  void Fail(std::string text);

  int fd_ = -1;
  bool inMemory_ = false;
  std::size_t fileBlock_ = 0;
  // In memory mode the whole report; in file mode the bytes of the block not yet written.
  std::string buffered_;
  std::string failure_;
};

}  // namespace transrep::report
