// Encryption contexts, encryption and decryption.
#include "boundary.h"
#include "contexts.h"
#include "envelope.h"
#include "handed_out.h"
#include "mespro.h"
#include "openssl_io.h"
#include "settings.h"
#include "trust_store.h"

using namespace mespro;

extern "C" {

// RequireStarted refuses this call before PKCS7Init. The argument is ignored, and the context is
// released with FreeCipherCTX.
void* GetCipherCTX(void*) {
  return GuardedValue<void*>(nullptr, [] {
    RequireStarted();
    return static_cast<void*>(CipherContexts().Add(std::make_unique<CipherContext>()));
  });
}

void FreeCipherCTX(void* context) { CipherContexts().Remove(context); }

// Only source 0, a certificate path, is accepted, and any other source fails with kNoRecipient.
// Each call appends, so recipients accumulate on the context.
int AddRecipient(void* context, int source, const char* certificate, const void*) {
  return Guarded([&] {
    CipherContext& cipher = CipherContexts().Get(context);
    if (source != 0) Fail(status::kNoRecipient);
    cipher.recipients.push_back(LoadNamedCertificate(CallerPath(certificate), status::kRecipientCertificateUnreadable));
  });
}

// Encrypts for every recipient added so far. EncryptData throws kNoRecipient when there are none.
int EncryptBuffer(void* context, const void* data, int length, void** encrypted, int* encrypted_length) {
  return Guarded([&] {
    const CipherContext& cipher = CipherContexts().Get(context);
    HandOutBlock(EncryptData(cipher, CallerBytes(data, length)), encrypted, encrypted_length);
  });
}

// Needs no context, because the key is chosen from those kept through the AddPSEPrivateKey
// exports.
int DecryptBuffer(const void* message, int length, void** data, int* data_length) {
  return Guarded([&] {
    RequireStarted();
    HandOutBlock(DecryptMessage(CallerBytes(message, length)), data, data_length);
  });
}

}  // extern "C"
