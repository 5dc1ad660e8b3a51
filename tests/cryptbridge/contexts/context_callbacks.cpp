/*
 * Answers a context callback from the CallbackProbe in its argument: counts the call, keeps the
 * provider handle, copies any probe text into a non-null error buffer truncated to errLen, and
 * returns probe->result.
 */
#include "context_callbacks.h"

#include <cstdio>

namespace contexttest {

std::int32_t ProbedCallback(CpdProviderHandle provider, void* argument, void*, std::int32_t, void**, std::int32_t*,
                            char* err, std::int32_t errLen) {
  auto* probe = static_cast<CallbackProbe*>(argument);
  ++probe->calls;
  probe->provider = provider;
  if (!probe->text.empty() && err != nullptr && errLen > 0) {
    std::snprintf(err, static_cast<std::size_t>(errLen), "%s", probe->text.c_str());
  }
  return probe->result;
}

}  // namespace contexttest
