/*
 * Turns internal failures into texts and keeps one pending error per thread. Fail appends the last
 * OpenSSL error reason and empties the queue, then throws. Guarded in the header catches the throw
 * and stores the text with SetPendingError, where the exported error functions read it.
 */
#include "failure.h"

namespace sslpro {
namespace {

// Each thread has its own pending error, so one thread's failures never show up in another
// thread's SPRO_GetErrorString.
thread_local std::optional<std::string> pending;

std::string OpenSslReason() {
  unsigned long code = ERR_peek_last_error();
  // ERR_peek_last_error takes the newest entry; a code of 0 means an empty queue, and no reason is
  // added.
  if (code == 0) return {};
  char reason[256];
  ERR_error_string_n(code, reason, sizeof reason);
  // The whole queue is emptied so older entries cannot attach to a later failure.
  ERR_clear_error();
  return reason;
}

}  // namespace

void Fail(const std::string& text) {
  std::string reason = OpenSslReason();
  throw Failure{reason.empty() ? text : text + " (" + reason + ")"};
}

void SetPendingError(std::string text) { pending = std::move(text); }

bool HavePendingError() { return pending.has_value(); }

std::optional<std::string> PendingError() { return pending; }

void ClearPendingError() { pending.reset(); }

}  // namespace sslpro
