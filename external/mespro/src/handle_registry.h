// Contexts handed to the caller are looked up in a registry of live objects, so a
// stale, foreign or doubly freed pointer is refused instead of being dereferenced.
#pragma once

#include <map>
#include <memory>

#include "status.h"

namespace mespro {

template <class Object>
class HandleRegistry {
 public:
  // Ownership moves into the registry; the pointer returned is the caller's handle.
  Object* Add(std::unique_ptr<Object> object) {
    Object* handle = object.get();
    live_.emplace(handle, std::move(object));
    return handle;
  }

  // Throws kNullArgument for a handle that is not a live object of this registry.
  Object& Get(void* handle) const {
    auto found = live_.find(handle);
    if (found == live_.end()) Fail(status::kNullArgument);
    return *found->second;
  }

  // Unknown handles are ignored.
  void Remove(void* handle) { live_.erase(handle); }

  void Clear() { live_.clear(); }

 private:
  std::map<void*, std::unique_ptr<Object>> live_;
};

}  // namespace mespro
