// Start and end, the error of the calling thread, texts, and the random generator.
#include <cstdlib>

#include "boundary.h"
#include "carriers.h"
#include "objects.h"
#include "pse/gost_engine.h"
#include "sslpro.h"

using namespace sslpro;

extern "C" {

int SPRO_Init(void*) {
  return Succeeded([] {
    // Without the engine only the GOST algorithms are missing; RSA and ECDSA work.
    pse::EnsureGostEngine();
    SetReady(true);
  });
}

int SPRO_Close(void*) {
  return Succeeded([] { SetReady(false); });
}

int SPRO_SetOutputEncoding(int encoding) {
  return Succeeded([&] {
    if (encoding != SPRO_ENCODING_UTF8 && encoding != SPRO_ENCODING_WINDOWS_1251) Fail("unknown text encoding");
    SetOutputEncoding(encoding == SPRO_ENCODING_UTF8 ? pse::TextEncoding::kUtf8 : pse::TextEncoding::kWindows1251);
  });
}

int SPRO_HaveError(void) { return HavePendingError() ? 1 : 0; }

char* SPRO_GetErrorString(void) {
  std::optional<std::string> pending = PendingError();
  if (!pending) return nullptr;
  char* copy = static_cast<char*>(std::malloc(pending->size() + 1));
  if (copy != nullptr) std::memcpy(copy, pending->c_str(), pending->size() + 1);
  return copy;
}

void SPRO_FreeString(char* text) { std::free(text); }

void SPRO_ClearError(void) { ClearPendingError(); }

// No token exists on this system, so the prompt is never called.
int SPRO_SetTokenPasswordCallback(void*, SPRO_PASSWORD_CALLBACK) { return 1; }

int SPRO_RandInited(void*) { return RandomSeeded() ? 1 : 0; }

int SPRO_RandInit(SPRO_PSE* pse) {
  return Succeeded([&] { SeedFromCarrier(CarrierOf(pse)); });
}

}  // extern "C"
