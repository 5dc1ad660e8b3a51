// Private keys from key carriers, and whether a certificate and a key belong together.
#include <openssl/err.h>

#include <optional>

#include "boundary.h"
#include "handed_out.h"
#include "key_ring.h"
#include "mespro.h"
#include "openssl_io.h"
#include "settings.h"

namespace mespro {
namespace {

// A null or empty string means no directory, so KeyFilesOf gets nullopt rather than an empty path.
std::optional<std::filesystem::path> OptionalDirectory(const char* directory) {
  if (directory == nullptr || directory[0] == '\0') return std::nullopt;
  return CallerPath(directory);
}

// Loads each key file that KeyFilesOf lists for the carrier, with no key password, and keeps it. A
// failing load stops the loop, and keys kept before it stay kept.
void KeepKeysOf(const char* pse_path, const char* pse_password, const char* directory) {
  RequireStarted();
  pse::KeyCarrier& carrier = OpenedCarrier(pse_path, pse_password);
  for (const std::string& file : KeyFilesOf(carrier, OptionalDirectory(directory))) {
    KeepLoadedKey(LoadKeyObject(carrier, file, nullptr));
  }
}

// X509_check_private_key leaves entries on OpenSSL's error queue when the key does not match.
// Clearing them stops a plain mismatch from showing up in later error reports.
bool Belong(X509* certificate, EVP_PKEY* key) {
  bool match = X509_check_private_key(certificate, key) == 1;
  ERR_clear_error();
  return match;
}

// 1 or 0 for the caller; a failure leaves its status, a plain mismatch status 0.
template <class Work>
int MatchResult(Work&& work) {
  // Guarded's return value is discarded, and match stays false when the work fails.
  bool match = false;
  Guarded([&] { match = work(); });
  return match ? 1 : 0;
}

}  // namespace
}  // namespace mespro

using namespace mespro;

extern "C" {

// The carrier is opened with a null password.
int AddPSEPrivateKeys(const char* pse_path, const char* keys_directory) {
  return Guarded([&] { KeepKeysOf(pse_path, nullptr, keys_directory); });
}

// A null or empty key_file falls back to keeping every key of the carrier. Otherwise only the
// named key is loaded, opened with key_password.
int AddPSEPrivateKeyEx(const char* pse_path, const char* pse_password, const char* key_file, const char* key_password) {
  return Guarded([&] {
    if (key_file == nullptr || key_file[0] == '\0') return KeepKeysOf(pse_path, pse_password, nullptr);
    RequireStarted();
    pse::KeyCarrier& carrier = OpenedCarrier(pse_path, pse_password);
    KeepLoadedKey(LoadKeyObject(carrier, key_file, key_password));
  });
}

// Without a key file, this call defers to the plural export with no directory, so any key of the
// carrier may match.
int CertAndPSEPrivateKeyMatch(const char* certificate_file, const char* pse_path, const char* key_file) {
  if (key_file == nullptr || key_file[0] == '\0') return CertAndPSEPrivateKeysMatch(certificate_file, pse_path, nullptr);
  return MatchResult([&] {
    RequireStarted();
    pse::CertificatePtr certificate = LoadCertificateFile(CallerPath(certificate_file), status::kCertificateUnreadable);
    pse::KeyCarrier& carrier = OpenedCarrier(pse_path, nullptr);
    return Belong(certificate.get(), LoadKeyObject(carrier, key_file, nullptr).get());
  });
}

// Returns at the first key that belongs. Keys are loaded one by one, so a key that fails to load
// ends the search with 0, even if a later key would match.
int CertAndPSEPrivateKeysMatch(const char* certificate_file, const char* pse_path, const char* keys_directory) {
  return MatchResult([&] {
    RequireStarted();
    pse::CertificatePtr certificate = LoadCertificateFile(CallerPath(certificate_file), status::kCertificateUnreadable);
    pse::KeyCarrier& carrier = OpenedCarrier(pse_path, nullptr);
    for (const std::string& file : KeyFilesOf(carrier, OptionalDirectory(keys_directory))) {
      if (Belong(certificate.get(), LoadKeyObject(carrier, file, nullptr).get())) return true;
    }
    return false;
  });
}

// The key object comes from caller bytes and is loaded with an empty file name and key_password.
int CertAndPSEPrivateKeyMatchBufferEx(const void* certificate, int certificate_length, const char* pse_path,
                                      const char* pse_password, const void* key_object, int key_object_length,
                                      const char* key_password) {
  return MatchResult([&] {
    RequireStarted();
    pse::CertificatePtr decoded = DecodeCertificate(CallerBytes(certificate, certificate_length));
    if (!decoded) Fail(status::kCertificateUndecodable);
    pse::KeyCarrier& carrier = OpenedCarrier(pse_path, pse_password);
    std::string_view object = CallerBytes(key_object, key_object_length);
    return Belong(decoded.get(), LoadKeyObjectBytes(carrier, object, "", key_password).get());
  });
}

}  // extern "C"
