// Objects handed to a caller are looked up in a registry of live objects, so a stale,
// foreign or doubly freed pointer is refused instead of being dereferenced.
#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace pse {

template <class Object>
class HandleRegistry {
 public:
  // Ownership moves into the registry; the pointer returned is the caller's handle.
  Object* Add(std::unique_ptr<Object> object) {
    std::lock_guard lock(mutex_);
    Object* handle = object.get();
    live_.emplace(handle, std::move(object));
    return handle;
  }

  // Null for a handle that is not a live object of this registry.
  Object* Find(const void* handle) const {
    std::lock_guard lock(mutex_);
    auto found = live_.find(handle);
    return found == live_.end() ? nullptr : found->second.get();
  }

  // Unknown handles are ignored.
  void Remove(const void* handle) {
    std::unique_ptr<Object> removed;
    std::lock_guard lock(mutex_);
    auto found = live_.find(handle);
    if (found == live_.end()) return;
    removed = std::move(found->second);
    live_.erase(found);
  }

  void Clear() {
    std::map<const void*, std::unique_ptr<Object>> removed;
    std::lock_guard lock(mutex_);
    removed.swap(live_);
  }

 private:
  mutable std::mutex mutex_;
  std::map<const void*, std::unique_ptr<Object>> live_;
};

}  // namespace pse
