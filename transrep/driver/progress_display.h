// The run's progress: the periodic log record, and a one-line display on a
// terminal that updates a few times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

class ProgressDisplay {
 public:
  explicit ProgressDisplay(int logIntervalSeconds);
  ~ProgressDisplay();
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  // Called after each exported transaction with the count so far.
  void Exported(std::int32_t count);

 private:
  void ShowOnTerminal(std::int32_t count, bool final);

  int logInterval_;
  std::time_t lastLog_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastShown_;
  std::int32_t count_ = 0;
};
