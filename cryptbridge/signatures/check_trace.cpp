/*
 * Writes the check trace. The first ConfigureCheckTrace call reads the log switch once for the
 * whole process. After that, each TracePoint appends one timestamped line to a file that is opened
 * at the first line and shared under a mutex. Until configuration has run, enabled stays false and
 * nothing is written.
 */
#include "cryptbridge/signatures/check_trace.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include "cryptbridge/frame/settings_file.h"

namespace cryptbridge {
namespace {

constexpr char kDefaultSettingsFile[] = "cryptbridge.ini";
constexpr char kTraceFile[] = "output.log";

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct TraceState {
  std::once_flag configured;
  bool enabled = false;
  std::mutex mutex;  // one line at a time, also from several threads
  std::unique_ptr<std::FILE, FileClose> file;
  // Set after a failed fopen, so later points skip the file without trying again.
  bool openFailed = false;
};

TraceState& State() {
  static TraceState state;
  return state;
}

// Opened at the first line and kept open; a file that cannot be opened is not tried again.
std::FILE* TraceFileLocked(TraceState& state) {
  if (!state.file && !state.openFailed) {
    state.file.reset(std::fopen(kTraceFile, "a"));
    state.openFailed = !state.file;
  }
  return state.file.get();
}

}  // namespace

void ConfigureCheckTrace(std::string_view settingsPath) {
  TraceState& state = State();
  // call_once turns every later call into a no-op, whatever path it passes.
  std::call_once(state.configured, [&] {
    const SettingsFile settings(settingsPath.empty() ? std::string_view(kDefaultSettingsFile) : settingsPath);
    state.enabled = settings.Number("log_enable", "log_enable", 0) != 0;
  });
}

void TracePoint(int number, std::string_view label, long value) {
  TraceState& state = State();
  if (!state.enabled) return;
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  std::lock_guard lock(state.mutex);
  std::FILE* file = TraceFileLocked(state);
  if (file == nullptr) return;
  // Milliseconds come from tv_usec / 1000, so 123456 microseconds print as 123; the label is
  // written with an explicit length because a string_view need not end in NUL.
  std::fprintf(file, "[%02d/%02d %02d:%02d:%02d.%03d]<%d>\t[%.*s] %ld\n", local.tm_mon + 1, local.tm_mday,
               local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000), number,
               static_cast<int>(label.size()), label.data(), value);
  // Flushing each line keeps the file complete up to the last point written.
  std::fflush(file);
}

}  // namespace cryptbridge
