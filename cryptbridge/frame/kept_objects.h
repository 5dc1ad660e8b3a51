// Objects of the module that live from their first use until the module is
// unloaded. Static objects would not do: a process exit destroys them while a
// dispatcher's exit handler may still call the provider. Objects never
// released would not do either: a module that a client unloads and loads again
// would leave a copy of each behind every time.
#pragma once

#include <functional>
#include <utility>

namespace cryptbridge {

// Registers the release of one object; ReleaseKeptObjects runs it.
void ReleaseAtUnload(std::function<void()> release);

// Releases every kept object, the latest made first. Called once, by the
// module's detach after its last uninitialization; nothing may use them after.
void ReleaseKeptObjects();

// A new object, released when the module is unloaded. Callers keep the
// reference in a function-local static, so that one object is made.
template <typename T, typename... Arguments>
T& KeptUntilUnload(Arguments&&... arguments) {
  T* made = new T(std::forward<Arguments>(arguments)...);
  ReleaseAtUnload([made] { delete made; });
  return *made;
}

}  // namespace cryptbridge
