// Signing contexts and signing.
#include "boundary.h"
#include "contexts.h"
#include "handed_out.h"
#include "mespro.h"
#include "openssl_io.h"
#include "settings.h"
#include "trust_store.h"
#include "signing.h"

using namespace mespro;

extern "C" {

// Refused before PKCS7Init, and the argument is ignored. The same context type also holds the
// results of Check, and it is released with FreeSignCTX.
void* GetSignCTX(void*) {
  return GuardedValue<void*>(nullptr, [] {
    RequireStarted();
    return static_cast<void*>(SignContexts().Add(std::make_unique<SignContext>()));
  });
}

void FreeSignCTX(void* context) { SignContexts().Remove(context); }

// Only source 0, a certificate path, is accepted. Any other source fails with kNoSigner.
int AddSigner(void* context, int source, const char* certificate, const void*) {
  return Guarded([&] {
    SignContext& signing = SignContexts().Get(context);
    if (source != 0) Fail(status::kNoSigner);
    AddSignerTo(signing, LoadNamedCertificate(CallerPath(certificate), status::kSignerCertificateUnreadable));
  });
}

// A non-null oid must parse in dotted numeric form, because OBJ_txt2obj is called with no_name set
// to 1. The parsed object is freed at once, and a bad oid fails with kNoSigner, leaving the stored
// type unchanged. A null oid stores an empty string.
int SetSignEncapsulatedContentType(void* context, const char* oid) {
  return Guarded([&] {
    SignContext& signing = SignContexts().Get(context);
    if (oid != nullptr && std::unique_ptr<ASN1_OBJECT, pse::FreeWith<ASN1_OBJECT_free>>(OBJ_txt2obj(oid, 1)) == nullptr) {
      Fail(status::kNoSigner);
    }
    signing.content_type = oid != nullptr ? oid : "";
  });
}

// The detached flag only feeds ConfiguredSignOptions. The signed result is copied out with
// HandOutBlock.
int SignBufferEx(void* context, const void* data, int length, void** signature, int* signature_length, int detached) {
  return Guarded([&] {
    const SignContext& signing = SignContexts().Get(context);
    std::string signed_data = SignData(signing, CallerBytes(data, length), ConfiguredSignOptions(detached != 0));
    HandOutBlock(signed_data, signature, signature_length);
  });
}

// The input file is read whole into memory and signed attached. Nothing is written if reading or
// signing fails.
int SignFile(void* context, const char* in_file, const char* out_file) {
  return Guarded([&] {
    const SignContext& signing = SignContexts().Get(context);
    std::string content = ReadFileOr(CallerPath(in_file), status::kInputUnreadable);
    WriteFileOr(CallerPath(out_file), SignData(signing, content, ConfiguredSignOptions(false)), status::kOutputNotWritten);
  });
}

}  // extern "C"
