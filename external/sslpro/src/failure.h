// Failures inside the library are thrown as Failure and become the pending error of
// the calling thread at the exported boundary.
#pragma once

#include <openssl/err.h>

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "pse/carrier_error.h"
#include "pse/certificate_texts.h"

namespace sslpro {

struct Failure {
  std::string text;
};

// The text, followed by the reason OpenSSL's error queue holds, if any; the queue
// is emptied.
[[noreturn]] void Fail(const std::string& text);

void SetPendingError(std::string text);
bool HavePendingError();
std::optional<std::string> PendingError();
void ClearPendingError();

// Runs the work of an exported function; a failure becomes the pending error and
// the result is `failed`.
template <class Result, class Work>
Result Guarded(Result failed, Work&& work) {
  struct QueueCleaner {
    ~QueueCleaner() { ERR_clear_error(); }
  } cleaner;
  try {
    return work();
  } catch (const Failure& failure) {
    SetPendingError(failure.text);
  } catch (const pse::CarrierError& error) {
    SetPendingError(error.what());
  } catch (const pse::TextError& error) {
    SetPendingError(error.what());
  } catch (const std::bad_alloc&) {
    SetPendingError("out of memory");
  } catch (...) {
    SetPendingError("internal failure");
  }
  return failed;
}

}  // namespace sslpro
