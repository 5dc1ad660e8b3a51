/*
 * Holds process-wide flags as atomics: whether SPRO_Init ran, the output text encoding, and
 * whether the generator was seeded. They are shared by every thread; SPRO_Close only clears
 * `ready`, and the encoding and seeded flag keep their values.
 */
#include "library_state.h"

#include <atomic>

#include "failure.h"

namespace sslpro {
namespace {

std::atomic<bool> ready{false};
std::atomic<pse::TextEncoding> encoding{pse::TextEncoding::kUtf8};
std::atomic<bool> seeded{false};

}  // namespace

void SetReady(bool value) { ready = value; }

void RequireReady() {
  // Checked when handles are made (NewHandle, NewConnection), not on every call.
  if (!ready) Fail("the library is not initialised (SPRO_Init)");
}

void SetOutputEncoding(pse::TextEncoding value) { encoding = value; }
pse::TextEncoding OutputEncoding() { return encoding; }

void MarkRandomSeeded() { seeded = true; }
bool RandomSeeded() { return seeded; }

}  // namespace sslpro
