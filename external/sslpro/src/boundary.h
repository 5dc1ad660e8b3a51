// Shapes of the exported functions' results.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "failure.h"
#include "library_state.h"
#include "pse/handle_registry.h"

namespace sslpro {

// 1 when the work is done, 0 with the pending error otherwise.
template <class Work>
int Succeeded(Work&& work) {
  return Guarded(0, [&] {
    work();
    return 1;
  });
}

// A malloc'ed copy of the work's text, for SPRO_FreeString; NULL on failure.
template <class Work>
char* TextResult(Work&& work) {
  return Guarded<char*>(nullptr, [&] {
    std::string text = work();
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) throw std::bad_alloc();
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
  });
}

// A new object of the registry, as the handle type of the interface.
template <class Handle, class Object>
Handle* NewHandle(pse::HandleRegistry<Object>& registry) {
  return Guarded<Handle*>(nullptr, [&] {
    RequireReady();
    return reinterpret_cast<Handle*>(registry.Add(std::make_unique<Object>()));
  });
}

}  // namespace sslpro
