// Contexts handed to the caller live in registries of live objects (see
// pse/handle_registry.h); a handle that is not one of them is kNullArgument.
#pragma once

#include "pse/handle_registry.h"
#include "status.h"

namespace mespro {

template <class Object>
class HandleRegistry : public pse::HandleRegistry<Object> {
 public:
  Object& Get(const void* handle) const {
    Object* object = this->Find(handle);
    if (object == nullptr) Fail(status::kNullArgument);
    return *object;
  }
};

}  // namespace mespro
