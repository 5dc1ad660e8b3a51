// The exported boundary: every C entry point runs its work through one of these, so
// no exception crosses into the caller and every call leaves its status behind.
#pragma once

#include <openssl/err.h>

#include <new>
#include <utility>

#include "pse/carrier_error.h"
#include "pse/certificate_texts.h"
#include "status.h"

namespace mespro {

void SetLastStatus(int code);
int LastStatus();

// The status a carrier failure gives where no caller said otherwise.
int CarrierStatus(pse::CarrierFailure failure);

// OpenSSL's error queue is emptied after every call: statuses, not the queue, carry
// failures out of this library, and a queue left behind would mislead the next caller.
template <class Work>
int CurrentStatusOf(Work&& work) {
  struct QueueCleaner {
    ~QueueCleaner() { ERR_clear_error(); }
  } cleaner;
  try {
    work();
    return status::kOk;
  } catch (const Failure& failure) {
    return failure.status;
  } catch (const pse::CarrierError& error) {
    return CarrierStatus(error.failure());
  } catch (const pse::TextError&) {
    return status::kBadNameAttribute;
  } catch (const std::bad_alloc&) {
    return status::kNoMemory;
  } catch (...) {
    return status::kInternal;
  }
}

// For entry points that return a status.
template <class Work>
int Guarded(Work&& work) {
  int code = CurrentStatusOf(std::forward<Work>(work));
  SetLastStatus(code);
  return code;
}

// For entry points that return a pointer (or another value) and report failure as
// `failed`.
template <class Result, class Work>
Result GuardedValue(Result failed, Work&& work) {
  Result result = failed;
  int code = CurrentStatusOf([&] { result = work(); });
  SetLastStatus(code);
  return code == status::kOk ? result : failed;
}

template <class Pointer>
Pointer& Required(Pointer& pointer) {
  if (pointer == nullptr) Fail(status::kNullArgument);
  return pointer;
}

}  // namespace mespro
