#include "driver/chunk_lookups.h"

#include "decode/reference_lookups.h"

namespace {

using transrep::db::TheDbConnection;

// One query for the lot pays once this many transactions need it.
constexpr std::size_t kRangeQueryFrom = 2;

// Runs the range query when enough transactions need it; what it read, or
// nothing read.
template <typename Range, typename Query>
void ReadRange(Range& range, const std::vector<std::int32_t>& needing, Query read) {
  range = {};
  if (needing.size() < kRangeQueryFrom) return;
  auto values = read(needing.front(), needing.back());
  if (!values) return;  // each transaction is read on its own instead
  range.first = needing.front();
  range.last = needing.back();
  range.values = std::move(*values);
}

}  // namespace

ChunkLookups::ChunkLookups()
    : dataParts_(TheDbConnection(), transrep::db::kQueryTimeoutSeconds),
      stopOrders_(TheDbConnection(), transrep::db::kQueryTimeoutSeconds) {}

void ChunkLookups::Read(const std::vector<std::int32_t>& continued, const std::vector<std::int32_t>& linked) {
  // A user unknown before may have been added since.
  usersWithoutInfo_.clear();
  ReadRange(continuations_, continued, [this](std::int32_t first, std::int32_t last) {
    return transrep::decode::ReadDataPartsOfRange(dataParts_, first, last);
  });
  ReadRange(links_, linked, [this](std::int32_t first, std::int32_t last) {
    return ReadStopOrderLinksOfRange(stopOrders_, first, last);
  });
}

const transrep::decode::ContinuedData* ChunkLookups::Continuation(std::int32_t transNum) const {
  static const transrep::decode::ContinuedData kNone;
  if (!continuations_.Covers(transNum)) return nullptr;
  auto found = continuations_.values.find(transNum);
  return found == continuations_.values.end() ? &kNone : &found->second;
}

std::optional<StopOrderLinks> ChunkLookups::Links(std::int32_t transNum) const {
  if (!links_.Covers(transNum)) return std::nullopt;
  auto found = links_.values.find(transNum);
  return found == links_.values.end() ? StopOrderLinks{} : found->second;
}

const std::string* ChunkLookups::UserInfoLine(std::int32_t userId) {
  if (usersWithoutInfo_.count(userId) != 0) return nullptr;
  const std::string* line = transrep::decode::GetUserInfoLine(userId);
  if (!line) usersWithoutInfo_.insert(userId);
  return line;
}
