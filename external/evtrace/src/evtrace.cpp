// One process-wide log: records are formatted as Windows-1251 text, converted
// to UTF-8 and appended to the log file with one write each, so that records of
// several processes sharing a file never interleave within a line.
#include "evtrace.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "compat/text1251.h"

namespace {

struct LogState {
  std::mutex mutex;
  int fd = -1;  // -1 until util_init, then the log file or -1 when it could not be opened
  std::string path;
  std::string program = "process";
  std::atomic<int> debugLevel{0};
};

LogState& State() {
  static LogState* state = new LogState;  // never destroyed: records may come from exit handlers
  return *state;
}

// "2026-12-13 10:15:02.123 [4711] L0 " in a fixed buffer, so that the crash
// path needs no allocation.
size_t FormatPrefix(char* out, size_t size, const char* mark) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm local{};
  localtime_r(&tv.tv_sec, &local);
  int n = snprintf(out, size, "%04d-%02d-%02d %02d:%02d:%02d.%03d [%d] %s ", local.tm_year + 1900,
                   local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int>(tv.tv_usec / 1000), static_cast<int>(getpid()), mark);
  return n < 0 ? 0 : std::min(static_cast<size_t>(n), size - 1);
}

std::string FormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return format;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) return;  // a log that cannot be written loses the record, nothing more
    data += n;
    size -= static_cast<size_t>(n);
  }
}

int TargetFd(const LogState& state) { return state.path.empty() ? STDERR_FILENO : state.fd; }

void WriteRecord(const char* mark, const std::string& cp1251Text) {
  std::string text = compat::Cp1251ToUtf8(cp1251Text);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  char prefix[96];
  size_t prefixLen = FormatPrefix(prefix, sizeof prefix, mark);
  std::string line(prefix, prefixLen);
  line += text;
  line += '\n';
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  int fd = TargetFd(state);
  if (fd >= 0) WriteAll(fd, line.data(), line.size());
}

// Crash records go to the log and to standard error, without taking the lock:
// the crashing thread may hold it.
void WriteCrashText(const char* text) {
  LogState& state = State();
  int fd = TargetFd(state);
  if (fd >= 0) WriteAll(fd, text, strlen(text));
  if (fd != STDERR_FILENO) WriteAll(STDERR_FILENO, text, strlen(text));
}

void WriteBacktrace() {
  void* frames[64];
  int count = backtrace(frames, 64);
  LogState& state = State();
  int fd = TargetFd(state);
  if (fd >= 0) backtrace_symbols_fd(frames, count, fd);
  if (fd != STDERR_FILENO) backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

void WriteCrashRecord(const char* what) {
  char line[1024];
  size_t n = FormatPrefix(line, sizeof line, "CRASH");
  snprintf(line + n, sizeof line - n, "%s: %s\n", State().program.c_str(), what);
  WriteCrashText(line);
  WriteBacktrace();
}

}  // namespace

void util_init(const char* logPath, const char*, const char* programName, int) {
  // backtrace() loads its unwinder on first use; do it now, not in a crash.
  void* frame[1];
  backtrace(frame, 1);
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.fd >= 0) close(state.fd);
  state.path = logPath ? logPath : "";
  state.fd = state.path.empty() ? -1 : open(state.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (programName && *programName) state.program = programName;
}

void SetDebugLevel(int level) { State().debugLevel = level; }

void devent(int level, const char* format, ...) {
  if (level > State().debugLevel) return;
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  WriteRecord(("L" + std::to_string(level)).c_str(), text);
}

void error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  WriteRecord("ERROR", text);
}

void ExcFilter(int signal, siginfo_t* info, void*) {
  char what[128];
  snprintf(what, sizeof what, "fatal signal %d (%s) at address %p", signal, strsignal(signal),
           info ? info->si_addr : nullptr);
  WriteCrashRecord(what);
  // The handler was installed to run once; the signal raised again ends the
  // process the way the shell reports it (128 + signal).
  ::signal(signal, SIG_DFL);
  sigset_t pending;
  sigemptyset(&pending);
  sigaddset(&pending, signal);
  sigprocmask(SIG_UNBLOCK, &pending, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void seh_translator() {
  std::string what = "unhandled exception";
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      what += ": ";
      what += e.what();
    } catch (...) {
    }
  }
  WriteCrashRecord(compat::Cp1251ToUtf8(what).c_str());
  std::abort();
}
