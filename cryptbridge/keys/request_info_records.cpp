/*
 * Hands out zeroed records whose first four bytes hold a tag, and remembers each one in a set that
 * lives until unload. TakeBackRecord accepts a pointer only while it is in that set and its tag
 * matches. Both functions lock recordsMutex.
 */
#include "cryptbridge/keys/request_info_records.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "cryptbridge/frame/kept_objects.h"

namespace cryptbridge {
namespace {

std::mutex recordsMutex;

std::unordered_set<const void*>& Kept() {
  static auto& kept = KeptUntilUnload<std::unordered_set<const void*>>();
  return kept;
}

}  // namespace

void* NewKeptRecord(std::size_t size, std::int32_t tag) {
  void* record = std::calloc(1, size);
  if (record == nullptr) return nullptr;
  std::memcpy(record, &tag, sizeof tag);
  std::lock_guard lock(recordsMutex);
  Kept().insert(record);
  return record;
}

bool TakeBackRecord(const void* record, std::int32_t tag) {
  std::lock_guard lock(recordsMutex);
  // Membership is checked before the tag is copied out, so a released or foreign pointer is
  // refused without ever being read.
  if (record == nullptr || !Kept().contains(record)) return false;
  std::int32_t kept = 0;
  std::memcpy(&kept, record, sizeof kept);
  if (kept != tag) return false;
  Kept().erase(record);
  return true;
}

}  // namespace cryptbridge
