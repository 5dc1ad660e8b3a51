/*
 * Sends the report either to a file descriptor or into a string. Only the first failure is kept in
 * failure_, and once it is set every Write is refused, so callers check AllWritten once at the
 * end. In file mode with a fileBlock, buffered_ collects text until its size reaches fileBlock;
 * WriteBlock then sends it in one write loop and empties it. Close sends what remains and closes
 * the descriptor. The move operations leave the source with fd_ -1, so only one object closes a
 * descriptor.
 */
#include "report_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace transrep::report {

namespace {

std::string SystemErrorText(int errorNumber) {
  char text[256];
  // The GNU strerror_r returns the text, which need not be in the buffer.
  return strerror_r(errorNumber, text, sizeof text);
}

}  // namespace

CReportOutput CReportOutput::Open(const std::string& fileName, bool inMemory, std::size_t fileBlock) {
  CReportOutput output;
  output.inMemory_ = inMemory;
  if (inMemory) {
    // reserve throws std::bad_alloc when the first block cannot be had.
    try {
      output.buffered_.reserve(kFirstMemoryBlock);
    } catch (const std::bad_alloc&) {
      // Without even the first block there is no report to write.
      output.inMemory_ = false;
      output.Fail("out of memory for the report's first block");
    }
  } else {
    // O_TRUNC empties an existing file; the 0666 mode is narrowed by the process umask.
    output.fd_ = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (output.fd_ < 0) output.Fail("cannot create " + fileName + ": " + SystemErrorText(errno));
    output.fileBlock_ = fileBlock;
    // A block ends with the write that fills it, which may reach beyond it.
    if (output.fd_ >= 0 && fileBlock > 0) output.buffered_.reserve(2 * fileBlock);
  }
  return output;
}

CReportOutput::CReportOutput(CReportOutput&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      inMemory_(std::exchange(other.inMemory_, false)),
      fileBlock_(std::exchange(other.fileBlock_, 0)),
      buffered_(std::move(other.buffered_)),
      failure_(std::move(other.failure_)) {}

CReportOutput& CReportOutput::operator=(CReportOutput&& other) noexcept {
  if (this != &other) {
    // Sends and closes this object's own file before taking over the other's descriptor.
    Close();
    fd_ = std::exchange(other.fd_, -1);
    inMemory_ = std::exchange(other.inMemory_, false);
    fileBlock_ = std::exchange(other.fileBlock_, 0);
    buffered_ = std::move(other.buffered_);
    failure_ = std::move(other.failure_);
  }
  return *this;
}

CReportOutput::~CReportOutput() { Close(); }

bool CReportOutput::Write(std::string_view text) {
  // Refused when never opened or after any earlier failure.
  if (!IsOpen() || !AllWritten()) return false;
  if (inMemory_) return WriteToMemory(text);
  if (fileBlock_ == 0) return WriteToFile(text);
  buffered_.append(text);
  // The block goes out only once the size reaches fileBlock. With 1000, writes of 400 and 400 stay
  // buffered, and a third 400 sends all 1200 at once.
  return buffered_.size() < fileBlock_ || WriteBlock();
}

bool CReportOutput::WriteBlock() {
  bool written = WriteToFile(buffered_);
  // Cleared even after a failed write; the recorded failure refuses everything later anyway.
  buffered_.clear();
  return written;
}

bool CReportOutput::WriteToFile(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd_, text.data(), text.size());
    // A signal interrupting the call is retried rather than counted as a failure.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that stores nothing without an error cannot make progress either.
      Fail("write failed: " + SystemErrorText(written < 0 ? errno : EIO));
      return false;
    }
    // A short write leaves the rest for the next call. At a file-size limit the next call fails,
    // so the failure is recorded rather than lost.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool CReportOutput::WriteToMemory(std::string_view text) {
  try {
    buffered_.append(text);
  } catch (const std::bad_alloc&) {
    Fail("out of memory after " + std::to_string(buffered_.size()) + " bytes of the report");
    return false;
  } catch (const std::length_error&) {
    Fail("the report outgrew the largest memory block");
    return false;
  }
  return true;
}

void CReportOutput::ShrinkToFit() { buffered_.shrink_to_fit(); }

bool CReportOutput::Close() {
  // Flushes only while nothing has failed; in memory mode fd_ is -1 and nothing is written.
  if (fd_ >= 0 && !buffered_.empty() && AllWritten()) WriteBlock();
  inMemory_ = false;
  // Swapping with an empty string frees the capacity, which clear would keep.
  std::string().swap(buffered_);
  // Memory mode and a never-opened file have nothing to close; the result is just the failure
  // state.
  if (fd_ < 0) return AllWritten();
  // The system may report a failed write only when the file is closed.
  if (::close(std::exchange(fd_, -1)) != 0) Fail("closing the report failed: " + SystemErrorText(errno));
  return AllWritten();
}

void CReportOutput::Fail(std::string text) {
  // Keeps the first failure, the cause; later ones follow from it.
  if (failure_.empty()) failure_ = std::move(text);
}

}  // namespace transrep::report
