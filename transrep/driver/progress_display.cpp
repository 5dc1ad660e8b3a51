/*
 * Reports export progress in two ways: a log record at most once per logInterval_ seconds, and,
 * when stderr is a terminal, a line overwritten in place at most every 250 ms; the destructor ends
 * that line.
 */
#include "driver/progress_display.h"

#include <unistd.h>

#include <cstdio>

#include "evtrace.h"

namespace {
constexpr auto kTerminalRefresh = std::chrono::milliseconds(250);
}

ProgressDisplay::ProgressDisplay(int logIntervalSeconds)
    : logInterval_(logIntervalSeconds),
      lastLog_(std::time(nullptr)),
      terminal_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()),
      lastShown_(start_) {}

ProgressDisplay::~ProgressDisplay() {
  if (terminal_ && count_ > 0) ShowOnTerminal(count_, true);
}

void ProgressDisplay::Exported(std::int32_t count) {
  count_ = count;
  std::time_t now = std::time(nullptr);
  // More than the interval must pass: with an interval of 10 and the last record at 100, the next
  // one is written at 111.
  if (lastLog_ + logInterval_ < now) {
    lastLog_ = now;
    devent(10, "Exported %d transaction(s)\n", count);
  }
  if (terminal_ && std::chrono::steady_clock::now() - lastShown_ >= kTerminalRefresh) ShowOnTerminal(count, false);
}

void ProgressDisplay::ShowOnTerminal(std::int32_t count, bool final) {
  auto now = std::chrono::steady_clock::now();
  lastShown_ = now;
  double seconds = std::chrono::duration<double>(now - start_).count();
  double rate = seconds > 0 ? count / seconds : 0;
  // The leading \r returns to the start of the line, so each update overwrites the one before.
  fprintf(stderr, "\rExported %d transaction(s), %.0f/s, %.1f s%s", count, rate, seconds, final ? "\n" : "");
  fflush(stderr);
}
