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

CReportOutput CReportOutput::Open(const std::string& fileName, bool inMemory) {
  CReportOutput output;
  output.inMemory_ = inMemory;
  if (inMemory) {
    try {
      output.memory_.reserve(kFirstMemoryBlock);
    } catch (const std::bad_alloc&) {
      // Without even the first block there is no report to write.
      output.inMemory_ = false;
      output.Fail("out of memory for the report's first block");
    }
  } else {
    output.fd_ = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (output.fd_ < 0) output.Fail("cannot create " + fileName + ": " + SystemErrorText(errno));
  }
  return output;
}

CReportOutput::CReportOutput(CReportOutput&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      inMemory_(std::exchange(other.inMemory_, false)),
      memory_(std::move(other.memory_)),
      failure_(std::move(other.failure_)) {}

CReportOutput& CReportOutput::operator=(CReportOutput&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    inMemory_ = std::exchange(other.inMemory_, false);
    memory_ = std::move(other.memory_);
    failure_ = std::move(other.failure_);
  }
  return *this;
}

CReportOutput::~CReportOutput() { Close(); }

bool CReportOutput::Write(std::string_view text) {
  if (!IsOpen() || !AllWritten()) return false;
  return inMemory_ ? WriteToMemory(text) : WriteToFile(text);
}

bool CReportOutput::WriteToFile(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that stores nothing without an error cannot make progress either.
      Fail("write failed: " + SystemErrorText(written < 0 ? errno : EIO));
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool CReportOutput::WriteToMemory(std::string_view text) {
  try {
    memory_.append(text);
  } catch (const std::bad_alloc&) {
    Fail("out of memory after " + std::to_string(memory_.size()) + " bytes of the report");
    return false;
  } catch (const std::length_error&) {
    Fail("the report outgrew the largest memory block");
    return false;
  }
  return true;
}

void CReportOutput::ShrinkToFit() { memory_.shrink_to_fit(); }

bool CReportOutput::Close() {
  inMemory_ = false;
  std::string().swap(memory_);
  if (fd_ < 0) return AllWritten();
  // The system may report a failed write only when the file is closed.
  if (::close(std::exchange(fd_, -1)) != 0) Fail("closing the report failed: " + SystemErrorText(errno));
  return AllWritten();
}

void CReportOutput::Fail(std::string text) {
  if (failure_.empty()) failure_ = std::move(text);
}

}  // namespace transrep::report
