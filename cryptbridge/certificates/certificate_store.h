// The provider's certificate store: the certificates directory of the
// settings, given to Message-PRO either at once (direct loading) or kept by
// issuer and serial number until a signature names its signer (specialized
// storage), so that a large directory costs nothing until a certificate is used.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "cipherhub/interface/crypto_records.h"

namespace cryptbridge {

class CertificateStore {
 public:
  // approach: CertificateApproach, fixed for the store's life.
  explicit CertificateStore(int approach) : approach_(approach) {}

  int Approach() const { return approach_; }

  // Loads every file of the directory; false when the directory cannot be
  // listed. Failures of single files only set the last error.
  bool LoadDirectory(std::string_view directory);

  // Direct loading of one file: a certificate outside its validity period is
  // skipped when validate is set. False, with the reason in the last error,
  // when Message-PRO refuses the file.
  bool LoadDirectly(const std::string& file, bool validate);

  // Specialized storage: gives Message-PRO the certificates of the signers of
  // a recognised message that it has not been given yet.
  void GiveSignersToMessagePro(void* messageContext);

  // Specialized storage: gives Message-PRO the certificate of one signer;
  // false with the reason in the last error.
  bool GiveSignerToMessagePro(const SignerInfo* signer);

  const std::string& LastError() const { return lastError_; }

 private:
  struct Entry {
    std::string bytes;
    bool added = false;
  };

  void KeepForLater(const std::string& file, bool validate);
  bool GiveToMessagePro(const std::string& key);

  int approach_;
  std::map<std::string, Entry> entries_;
  std::string lastError_;
};

// The store, made on first use with the configured approach. Callers keep
// the pointer for the length of their operation: a reload replaces the store
// but never frees one that is in use.
std::shared_ptr<CertificateStore> TheCertificateStore();
bool CertificateStoreMade();

// Makes a store with the configured approach and, when the certificates
// directory is set, loads it. On success the new store replaces the old one;
// on failure the old one stays and the new one's error text is returned.
bool ReloadCertificateStore(std::string& errorText);

// Loads the certificates directory into the existing store (making it first).
bool LoadCertificatesDirectory(std::string& errorText);

}  // namespace cryptbridge
