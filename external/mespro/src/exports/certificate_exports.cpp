// Certificate texts, information records, certificate contexts and name attributes.
#include "boundary.h"
#include "certificate_info.h"
#include "handed_out.h"
#include "handle_registry.h"
#include "mespro.h"
#include "name_attributes.h"
#include "openssl_io.h"

namespace mespro {
namespace {

// Holds one decoded certificate per handle. The registry below owns it until
// MP_FreeCertificateContext removes that handle.
struct CertificateContext {
  pse::CertificatePtr certificate;
};

// This is a function-local static, so it is built on the first call. Every certificate handle in
// this file is looked up in it.
HandleRegistry<CertificateContext>& CertificateContexts() {
  static HandleRegistry<CertificateContext> registry;
  return registry;
}

// The loaded certificate is a temporary that lives until the end of the full expression, so
// TextOf's result is copied by HandOutText while it still exists. The caller frees the malloc'd
// copy with FreeBuffer. Any failure gives nullptr.
char* FileText(const char* file, CertificateText which) {
  return GuardedValue<char*>(nullptr, [&] {
    return HandOutText(TextOf(LoadCertificateFile(CallerPath(file), status::kCertificateUnreadable).get(), which));
  });
}

// Same path as FileText, but the certificate is decoded from caller bytes. A null decode result is
// turned into kCertificateUndecodable. CallerBytes refuses a negative length, and a null pointer
// with a positive length.
char* BufferText(const void* certificate, int length, CertificateText which) {
  return GuardedValue<char*>(nullptr, [&] {
    pse::CertificatePtr decoded = DecodeCertificate(CallerBytes(certificate, length));
    if (!decoded) Fail(status::kCertificateUndecodable);
    return HandOutText(TextOf(decoded.get(), which));
  });
}

}  // namespace
}  // namespace mespro

using namespace mespro;

extern "C" {

// The six file exports differ only in which CertificateText field they pass, and each returns
// nullptr on failure.
char* GetCertificateIssuer(const char* file) { return FileText(file, CertificateText::kIssuer); }
char* GetCertificateSubject(const char* file) { return FileText(file, CertificateText::kSubject); }
char* GetCertificateSerial(const char* file) { return FileText(file, CertificateText::kSerial); }
char* GetCertificateNotBefore(const char* file) { return FileText(file, CertificateText::kNotBefore); }
char* GetCertificateNotAfter(const char* file) { return FileText(file, CertificateText::kNotAfter); }
char* GetCertPublicKeyAlgorithm(const char* file) { return FileText(file, CertificateText::kPublicKeyAlgorithm); }

// The buffer exports mirror the file ones, taking the DER or PEM bytes and their length instead of
// a path.
char* GetCertificateIssuerBuffer(const void* certificate, int length) {
  return BufferText(certificate, length, CertificateText::kIssuer);
}
char* GetCertificateSubjectBuffer(const void* certificate, int length) {
  return BufferText(certificate, length, CertificateText::kSubject);
}
char* GetCertificateSerialBuffer(const void* certificate, int length) {
  return BufferText(certificate, length, CertificateText::kSerial);
}
char* GetCertificateNotBeforeBuffer(const void* certificate, int length) {
  return BufferText(certificate, length, CertificateText::kNotBefore);
}
char* GetCertificateNotAfterBuffer(const void* certificate, int length) {
  return BufferText(certificate, length, CertificateText::kNotAfter);
}
char* GetCertPublicKeyAlgorithmBuffer(const void* certificate, int length) {
  return BufferText(certificate, length, CertificateText::kPublicKeyAlgorithm);
}

// *info is assigned only after the file has loaded and the record is built, so a failed load
// leaves it untouched. The record is released with FreeCertificateInfo.
int GetCertificateInfoEx(const char* file, MP_CERTIFICATE_INFO** info) {
  return Guarded([&] {
    Required(info);
    *info = NewCertificateInfo(LoadCertificateFile(CallerPath(file), status::kCertificateUnreadable).get());
  });
}

void FreeCertificateInfo(MP_CERTIFICATE_INFO* info) { FreeCertificateInfoRecord(info); }

// The first argument is ignored. The context takes ownership of the decoded certificate, and the
// returned handle is its registry key for the Param and Free calls.
void* MP_GetCertificateContext(void*, const char* certificate, int length) {
  return GuardedValue<void*>(nullptr, [&] {
    auto context = std::make_unique<CertificateContext>(CertificateContext{CertificateFromCallerText(certificate, length)});
    return static_cast<void*>(CertificateContexts().Add(std::move(context)));
  });
}

// An unknown handle fails inside Guarded. index is passed on unchanged to CertificateParameter,
// and the chosen value is copied out by HandOutBlock.
int MP_GetCertificateContextParam(void* context, int parameter, int* index, void** value, int* length) {
  return Guarded([&] {
    X509* certificate = CertificateContexts().Get(context).certificate.get();
    HandOutBlock(CertificateParameter(certificate, parameter, index), value, length);
  });
}

void MP_FreeCertificateContext(void* context) { CertificateContexts().Remove(context); }

// Returns -1 on failure, because 0 is a valid attribute count.
int GetX509NameAttributeNumber(const void* name, int length) {
  return GuardedValue<int>(-1, [&] { return NameAttributeCount(CallerBytes(name, length)); });
}

// Both attribute lookups reparse the caller's name bytes on each call, and leave range checks on
// index to the helper.
char* GetX509NameAttributeOID(const void* name, int length, int index) {
  return GuardedValue<char*>(nullptr, [&] { return HandOutText(NameAttributeOid(CallerBytes(name, length), index)); });
}

char* GetX509NameAttributeValue(const void* name, int length, int index) {
  return GuardedValue<char*>(nullptr, [&] { return HandOutText(NameAttributeValue(CallerBytes(name, length), index)); });
}

}  // extern "C"
