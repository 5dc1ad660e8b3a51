/*
 * Holds one shared Trust record of CA certificates, CRLs, known certificates and verify flags. The
 * record is filled from files and directories and cleared list by list, or all at once by
 * ForgetTrust. CheckCertificate builds a fresh X509_STORE from the record on each call, as the
 * flags ask, and maps OpenSSL's verdict to a chain status. SignerCandidates gathers known
 * certificates, CAs and, when the chain is checked, carried certificates into one stack for signer
 * lookup.
 */
#include "trust_store.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include "openssl_io.h"
#include "passwords.h"
#include "status.h"

namespace mespro {
namespace {

namespace fs = std::filesystem;

struct Trust {
  std::vector<pse::CertificatePtr> cas;
  std::vector<pse::CrlPtr> crls;
  std::vector<pse::CertificatePtr> known;
  // Starts with every check on. SetVerifyFlags masks any value to these four bits, and 0 makes
  // CheckCertificate pass at once.
  int verify_flags = kVerifyAll;
};

Trust& Current() {
  static Trust trust;
  return trust;
}

template <class Decoded, class Decode>
Decoded DecodeFile(const fs::path& file, int failure, Decode decode, bool report) {
  std::string bytes;
  Decoded decoded = ReadWholeFile(file, bytes) ? decode(bytes) : nullptr;
  if (!decoded && report) {
    ReportUnreadableFile(failure, file.string());
    Fail(failure);
  }
  return decoded;
}

// Null results from skipped directory files are dropped here.
void AddCa(pse::CertificatePtr certificate) {
  if (certificate) Current().cas.push_back(std::move(certificate));
}

void AddCrl(pse::CrlPtr crl) {
  if (crl) Current().crls.push_back(std::move(crl));
}

// Chain statuses are OpenSSL's verify results 2 to 23; every other failure, such
// as a certificate not meant for the purpose, is 24.
int ChainStatus(int verify_error) {
  return verify_error >= 2 && verify_error <= 23 ? verify_error : status::kChainOther;
}

pse::StorePtr BuildStore(X509* certificate, int flags) {
  pse::StorePtr store(X509_STORE_new());
  if (!store) Fail(status::kNoMemory);
  if ((flags & kVerifyChain) != 0) {
    for (const pse::CertificatePtr& ca : Current().cas) X509_STORE_add_cert(store.get(), ca.get());
    if ((flags & kVerifyCrl) != 0) {
      // Every certificate of the chain, CAs too, needs a CRL of its issuer: one without
      // gives X509_V_ERR_UNABLE_TO_GET_CRL instead of passing unchecked.
      for (const pse::CrlPtr& crl : Current().crls) X509_STORE_add_crl(store.get(), crl.get());
      X509_STORE_set_flags(store.get(), X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
    }
  } else {
    // Without the chain check the certificate is its own anchor, so that only its
    // own validity period and purpose are looked at.
    X509_STORE_add_cert(store.get(), certificate);
    X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
  }
  // Example: flags 1 (chain only) set NO_CHECK_TIME, so an expired certificate with a trusted
  // chain still passes.
  if ((flags & kVerifyTime) == 0) X509_STORE_set_flags(store.get(), X509_V_FLAG_NO_CHECK_TIME);
  // Empties whatever the store setup left on OpenSSL's error queue, so it cannot be taken for a
  // later failure.
  ERR_clear_error();
  return store;
}

}  // namespace

void AddCaFile(const fs::path& file) {
  AddCa(DecodeFile<pse::CertificatePtr>(file, status::kCaCertificateUnreadable, DecodeCertificate, true));
}

void AddCaDirectory(const fs::path& directory) {
  for (const fs::path& file : FilesOf(directory, status::kCaCertificateUnreadable)) {
    // With report false, an unreadable file comes back null and AddCa drops it.
    AddCa(DecodeFile<pse::CertificatePtr>(file, status::kCaCertificateUnreadable, DecodeCertificate, false));
  }
}

void AddCrlFile(const fs::path& file) {
  AddCrl(DecodeFile<pse::CrlPtr>(file, status::kCrlUnreadable, DecodeCrl, true));
}

// A file that is no CRL may be a damaged one: skipping it would leave its issuer's
// revocations unknown, so it is reported and the directory is refused as a whole.
void AddCrlDirectory(const fs::path& directory) {
  // Everything is decoded into this local list first, so a throw on any file leaves the shared
  // CRLs as they were.
  std::vector<pse::CrlPtr> crls;
  for (const fs::path& file : FilesOf(directory, status::kCrlUnreadable)) {
    crls.push_back(DecodeFile<pse::CrlPtr>(file, status::kCrlUnreadable, DecodeCrl, true));
  }
  for (pse::CrlPtr& crl : crls) AddCrl(std::move(crl));
}

void AddKnownCertificate(pse::CertificatePtr certificate) {
  // Certificates equal by X509_cmp are added once. Loading the same file twice keeps one entry,
  // and the second copy is freed with its pointer.
  for (const pse::CertificatePtr& known : Current().known) {
    if (X509_cmp(known.get(), certificate.get()) == 0) return;
  }
  Current().known.push_back(std::move(certificate));
}

void AddKnownCertificateFile(const fs::path& file) {
  AddKnownCertificate(DecodeFile<pse::CertificatePtr>(file, status::kCertificateUnreadable, DecodeCertificate, true));
}

void AddKnownCertificateDirectory(const fs::path& directory) {
  for (const fs::path& file : FilesOf(directory, status::kCertificateUnreadable)) {
    auto certificate = DecodeFile<pse::CertificatePtr>(file, status::kCertificateUnreadable, DecodeCertificate, false);
    if (certificate) AddKnownCertificate(std::move(certificate));
  }
}

pse::CertificatePtr LoadNamedCertificate(const fs::path& file, int failure) {
  return DecodeFile<pse::CertificatePtr>(file, failure, DecodeCertificate, true);
}

void ClearCas() { Current().cas.clear(); }
void ClearCrls() { Current().crls.clear(); }
void ClearKnownCertificates() { Current().known.clear(); }

pse::CertificateStackPtr SignerCandidates(STACK_OF(X509)* carried) {
  pse::CertificateStackPtr candidates(sk_X509_new_null());
  if (!candidates) Fail(status::kNoMemory);
  // Each entry is pushed first and referenced only when the push succeeds, so the stack owns
  // exactly one count per entry.
  auto add = [&](X509* certificate) {
    if (sk_X509_push(candidates.get(), certificate) <= 0) Fail(status::kNoMemory);
    X509_up_ref(certificate);
  };
  for (const pse::CertificatePtr& known : Current().known) add(known.get());
  for (const pse::CertificatePtr& ca : Current().cas) add(ca.get());
  if ((Current().verify_flags & kVerifyChain) != 0) {
    for (int i = 0; i < sk_X509_num(carried); ++i) add(sk_X509_value(carried, i));
  }
  return candidates;
}

int VerifyFlags() { return Current().verify_flags; }

// Example: 31 is stored as 15, and 16 becomes 0, which switches every check off.
void SetVerifyFlags(int flags) { Current().verify_flags = flags & kVerifyAll; }

int CheckCertificate(X509* certificate, STACK_OF(X509)* untrusted, const char* purpose) {
  int flags = Current().verify_flags;
  // With no checks asked for, no store is built and every certificate passes.
  if (flags == 0) return status::kOk;
  pse::StorePtr store = BuildStore(certificate, flags);
  pse::StoreContextPtr context(X509_STORE_CTX_new());
  if (!context || X509_STORE_CTX_init(context.get(), store.get(), certificate, untrusted) != 1) {
    Fail(status::kNoMemory);
  }
  // Takes the verify parameters of the named purpose, so a certificate whose key usage does not
  // fit fails with a chain error. Without this flag, purpose is not looked at.
  if ((flags & kVerifyPurpose) != 0) X509_STORE_CTX_set_default(context.get(), purpose);
  int verified = X509_verify_cert(context.get());
  // Example: a missing CRL (X509_V_ERR_UNABLE_TO_GET_CRL, 3) stays 3, while
  // X509_V_ERR_INVALID_PURPOSE, 26, becomes 24.
  int result = verified == 1 ? status::kOk : ChainStatus(X509_STORE_CTX_get_error(context.get()));
  ERR_clear_error();
  return result;
}

// Replaces the whole record, so the verify flags return to kVerifyAll as the three lists empty.
void ForgetTrust() { Current() = Trust{}; }

}  // namespace mespro
