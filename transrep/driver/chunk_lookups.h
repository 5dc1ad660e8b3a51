// What the transactions of a chunk of the main statement's rows need from the
// database besides their rows. Where several of them need continuation parts
// or stop-order links, one query reads them for the range of their numbers;
// the others, and all of them when that query fails, are read transaction by
// transaction with the per-transaction statements, as the data demands. A
// user that the database does not know is asked for once a chunk.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/db_statement.h"
#include "decode/data_parts.h"
#include "driver/stop_order_links.h"

class ChunkLookups {
 public:
  ChunkLookups();

  // Reads what the chunk's transactions need: the numbers of those that need
  // continuation parts and of those that need stop-order links, ascending.
  void Read(const std::vector<std::int32_t>& continued, const std::vector<std::int32_t>& linked);

  // The continuations read for the transaction (empty for one in the range
  // without parts); null when they were not read.
  const transrep::decode::ContinuedData* Continuation(std::int32_t transNum) const;
  // The links read for the transaction (zeros for one in the range without a
  // stop order); nothing when they were not read.
  std::optional<StopOrderLinks> Links(std::int32_t transNum) const;

  // The user's UserInfo line (decode::GetUserInfoLine); null when the database
  // does not know the user or cannot be read.
  const std::string* UserInfoLine(std::int32_t userId);

 private:
  // What one range query read: the values of the transactions numbered first to last.
  template <typename Value>
  struct RangeRead {
    std::int32_t first = 1;
    std::int32_t last = 0;  // none read
    std::map<std::int32_t, Value> values;
    bool Covers(std::int32_t transNum) const { return first <= transNum && transNum <= last; }
  };

  transrep::db::CDbStatement dataParts_;
  transrep::db::CDbStatement stopOrders_;
  RangeRead<transrep::decode::ContinuedData> continuations_;
  RangeRead<StopOrderLinks> links_;
  std::set<std::int32_t> usersWithoutInfo_;  // in this chunk
};
