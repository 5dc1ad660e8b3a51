// Takes the main statement's rows from the driver in chunks. With a connection
// of its own the statement is read on a thread of its own, so that the server
// makes the next rows while the last ones are looked up, filtered and checked;
// without, each chunk is read when it is asked for.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

#include "db/db_statement.h"
#include "driver/bounded_queue.h"
#include "driver/export_row.h"

class RowFetcher {
 public:
  // Starts on the executed statement, which stands on its first row.
  RowFetcher(transrep::db::CDbStatement& statement, bool baseStopOrder, std::size_t chunkRows, bool ownThread);
  // Stops reading (after a failure of the export).
  ~RowFetcher();
  RowFetcher(const RowFetcher&) = delete;
  RowFetcher& operator=(const RowFetcher&) = delete;

  // The next rows in statement order, at most chunkRows; empty at the end of
  // the rows. Rows read before a fetch that fails are handed out first; the
  // statement's FetchFailed tells of the failure once this is empty.
  std::vector<ExportRow> Next();

 private:
  std::vector<ExportRow> ReadChunk();
  void Run();

  transrep::db::CDbStatement& statement_;
  const bool baseStopOrder_;
  const std::size_t chunkRows_;
  bool endRead_ = false;  // the statement stands on the last row of the last chunk
  // One chunk waiting while the next is read and the last is handled.
  BoundedQueue<std::vector<ExportRow>> chunks_{1};
  std::thread thread_;
};
