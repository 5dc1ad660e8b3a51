#include "driver/row_fetcher.h"

RowFetcher::RowFetcher(transrep::db::CDbStatement& statement, bool baseStopOrder, std::size_t chunkRows,
                       bool ownThread)
    : statement_(statement), baseStopOrder_(baseStopOrder), chunkRows_(chunkRows == 0 ? 1 : chunkRows) {
  if (ownThread) thread_ = std::thread([this] { Run(); });
}

RowFetcher::~RowFetcher() {
  if (!thread_.joinable()) return;
  chunks_.Cancel();
  thread_.join();
}

std::vector<ExportRow> RowFetcher::Next() {
  if (!thread_.joinable()) return ReadChunk();
  if (std::optional<std::vector<ExportRow>> chunk = chunks_.Pop()) return std::move(*chunk);
  // The statement is not touched by the thread any more once it has ended.
  thread_.join();
  return {};
}

std::vector<ExportRow> RowFetcher::ReadChunk() {
  std::vector<ExportRow> chunk;
  // The move past a chunk's last row waits for the next chunk: the rows read
  // are handed out before a fetch that fails can end the rows.
  if (endRead_) statement_.Fetch();
  endRead_ = false;
  chunk.reserve(chunkRows_);
  while (!statement_.IsEof()) {
    chunk.push_back(ReadExportRow(statement_, baseStopOrder_));
    if (chunk.size() == chunkRows_) {
      endRead_ = true;
      break;
    }
    statement_.Fetch();
  }
  return chunk;
}

void RowFetcher::Run() {
  for (;;) {
    std::vector<ExportRow> chunk = ReadChunk();
    if (chunk.empty() || !chunks_.Push(std::move(chunk))) break;
  }
  chunks_.Close();
}
