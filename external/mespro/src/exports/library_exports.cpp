// Start and end, errors, memory, settings and callbacks.
#include <cstdlib>

#include "algorithms.h"
#include "boundary.h"
#include "contexts.h"
#include "key_ring.h"
#include "mespro.h"
#include "passwords.h"
#include "pse/gost_engine.h"
#include "request_template.h"
#include "settings.h"
#include "trust_store.h"

namespace mespro {
namespace {

// The last PKCS7Final: nothing of the session may outlive it, least of all keys.
void ForgetSession() {
  SignContexts().Clear();
  CipherContexts().Clear();
  MessageContexts().Clear();
  // Keys and carriers are forgotten only after all three context registries are emptied.
  ForgetKeysAndCarriers();
  ForgetTrust();
  ResetSettings();
  ResetRequestTemplate();
}

}  // namespace
}  // namespace mespro

using namespace mespro;

extern "C" {

// Starts are counted, and the count rises only after the engine is set up and the optional carrier
// opened, so a failed start is not counted.
int PKCS7Init(const char* pse_path, int) {
  return Guarded([&] {
    pse::EnsureGostEngine();
    if (pse_path != nullptr && pse_path[0] != '\0') OpenedCarrier(pse_path, nullptr);
    ++StartCount();
  });
}

// RequireStarted refuses a Final with no Init, so the count never drops below zero. For example,
// after two Inits the first Final takes the count to 1, and the second takes it to 0 and forgets
// the session.
int PKCS7Final(void) {
  return Guarded([] {
    RequireStarted();
    if (--StartCount() == 0) ForgetSession();
  });
}

// Returns the status recorded by the last call. Check also stores signature verdicts here.
int GetMessageProLastError(void) { return LastStatus(); }

// Frees any text or block handed out by HandOutText or HandOutBlock, since both come from malloc.
void FreeBuffer(void* buffer) { std::free(buffer); }

// An unknown format fails with kInputUnreadable and leaves the setting as it was.
int SetInputFormat(int format) {
  return Guarded([&] {
    if (format != MP_FORMAT_UNKNOWN && format != MP_FORMAT_ASN1 && format != MP_FORMAT_PEM) Fail(status::kInputUnreadable);
    CurrentSettings().input_format = format;
  });
}

// An unknown format fails with kOutputNotWritten and leaves the setting as it was.
int SetOutputFormat(int format) {
  return Guarded([&] {
    if (format != MP_FORMAT_UNKNOWN && format != MP_FORMAT_ASN1 && format != MP_FORMAT_PEM) Fail(status::kOutputNotWritten);
    CurrentSettings().output_format = format;
  });
}

// Required fails on a null name. The setting changes only if CipherNamed returns.
int SetCipherAlgorithm(const char* name) {
  return Guarded([&] { CurrentSettings().cipher = CipherNamed(Required(name)); });
}

int SetDigestAlgorithm(const char* name) {
  return Guarded([&] { CurrentSettings().digest = DigestNamed(Required(name)); });
}

int SetNewKeysAlgorithm(const char* name) {
  return Guarded([&] { CurrentSettings().new_key_algorithm = KeyAlgorithmNamed(Required(name)); });
}

// Any nonzero value turns insertion on.
int InsertCertificateToSign(int insert) {
  return Guarded([&] { CurrentSettings().insert_certificate = insert != 0; });
}

void SetPSEPasswordCallbackFun(MP_PASSWORD_CALLBACK callback) { SetCarrierPrompt(callback); }

// No token exists on this system, so these prompts are never called.
void Set_eTokenPasswordCallbackFun(MP_PASSWORD_CALLBACK) {}
void Set_ruTokenPasswordCallbackFun(MP_PASSWORD_CALLBACK) {}
void Set_PKCS11TokenPasswordCallbackFun(MP_PASSWORD_CALLBACK) {}

void SetKeysPasswordCallbackFun(MP_KEY_PASSWORD_CALLBACK callback) { SetKeyPrompt(callback); }
void SetPrivateKeyErrorCallbackFun(MP_ERROR_CALLBACK callback) { SetPrivateKeyErrorHandler(callback); }
void SetCertificateErrorCallbackFun(MP_ERROR_CALLBACK callback) { SetCertificateErrorHandler(callback); }

const char* GetKeyFileNameForPassword(void) { return NameForPassword(); }

}  // extern "C"
