// CAs, CRLs, known certificates and the verify flags.
#include "boundary.h"
#include "handed_out.h"
#include "mespro.h"
#include "openssl_io.h"
#include "trust_store.h"

using namespace mespro;

extern "C" {

// Every add and clear here changes the shared trust state that ForgetTrust resets at the last
// PKCS7Final.
int AddCA(const char* file) {
  return Guarded([&] { AddCaFile(CallerPath(file)); });
}

int AddCAs(const char* directory) {
  return Guarded([&] { AddCaDirectory(CallerPath(directory)); });
}

int ClearCAs(void) {
  return Guarded([] { ClearCas(); });
}

// CRLs are added to the same shared trust state.
int AddCRL(const char* file) {
  return Guarded([&] { AddCrlFile(CallerPath(file)); });
}

int AddCRLs(const char* directory) {
  return Guarded([&] { AddCrlDirectory(CallerPath(directory)); });
}

int ClearCRLs(void) {
  return Guarded([] { ClearCrls(); });
}

// Known certificates are kept apart from the CAs, with their own clear.
int AddCertificate(const char* file) {
  return Guarded([&] { AddKnownCertificateFile(CallerPath(file)); });
}

int AddCertificates(const char* directory) {
  return Guarded([&] { AddKnownCertificateDirectory(CallerPath(directory)); });
}

// Decoding happens before the store is touched, so a bad buffer fails with kCertificateUndecodable
// and adds nothing. A good certificate is moved into the store.
int AddCertificateFromBuffer(const void* certificate, int length) {
  return Guarded([&] {
    pse::CertificatePtr decoded = DecodeCertificate(CallerBytes(certificate, length));
    if (!decoded) Fail(status::kCertificateUndecodable);
    AddKnownCertificate(std::move(decoded));
  });
}

int ClearCertificates(void) {
  return Guarded([] { ClearKnownCertificates(); });
}

// Required fails on a null pointer. Otherwise the current flags are written.
int GetCertificateVerifyFlags(int* flags) {
  return Guarded([&] { *Required(flags) = VerifyFlags(); });
}

int SetCertificateVerifyFlags(int flags) {
  return Guarded([&] { SetVerifyFlags(flags); });
}

}  // extern "C"
