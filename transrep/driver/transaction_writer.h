// Writes the transactions' elements into the report on a thread of its own,
// so that the next rows are read from the database, filtered and checked while
// the last ones are decoded and written. The writing thread touches nothing but
// the report and what the transactions hand it: every database lookup stays
// with the reading thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "decode/reference_lookups.h"
#include "decode/trans_description.h"
#include "driver/bounded_queue.h"
#include "driver/export_row.h"
#include "driver/progress_display.h"
#include "driver/stop_order_links.h"
#include "report/report_output.h"

// A transaction that passed every filter, with everything its element shows.
// The description, class and user line are kept by the lookups for the whole
// run and never change once read.
struct ReadyTransaction {
  ::ExportRow row;
  const transrep::decode::CTransDescription* description = nullptr;
  const transrep::decode::CClassData* classData = nullptr;
  const std::string* userInfo = nullptr;  // null: no UserInfo element
  std::optional<StopOrderLinks> stopOrder;
  std::string pureData;
  std::string signature;
};

class TransactionWriter {
 public:
  TransactionWriter(transrep::report::CReportOutput& output, bool encodeNonChar, int progressInterval);
  // Without a Finish (an exception on the way), drops what is still waiting
  // and stops the thread.
  ~TransactionWriter();
  TransactionWriter(const TransactionWriter&) = delete;
  TransactionWriter& operator=(const TransactionWriter&) = delete;

  // Takes the next transaction in report order. They go to the writing thread
  // in batches: when a batch is full, or has waited long enough for the
  // progress records to tell how far the export is.
  void Add(ReadyTransaction transaction);
  // Waits until everything added is written; the transactions written.
  std::int32_t Finish();
  // A write failed (the report's FailureText says why): the report ends there
  // and what is added after is not written.
  bool Failed() const { return failed_; }

 private:
  void HandOver();
  void Run();

  transrep::report::CReportOutput& output_;
  const bool encodeNonChar_;
  ProgressDisplay progress_;
  // One batch waiting while one is written and the next is read: memory stays
  // at a few blocks of rows however long the journal.
  BoundedQueue<std::vector<ReadyTransaction>> batches_{1};
  std::vector<ReadyTransaction> pending_;  // added, not yet handed over
  std::chrono::steady_clock::time_point pendingSince_;
  std::int32_t written_ = 0;
  std::atomic<bool> failed_ = false;
  std::thread thread_;
};
