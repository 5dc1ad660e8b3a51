/*
 * Keeps process-wide state: the carriers opened so far, keyed by their canonical directory, and
 * the private keys loaded from them. OpenedCarrier opens each carrier once and mixes its random
 * seed into OpenSSL's generator; LoadKeyObject and LoadKeyObjectBytes read key objects, asking for
 * passwords and retries through the passwords module. KeepLoadedKey and KeptKeyFor let signing and
 * decryption find the key that matches a certificate. ForgetCarrier drops one carrier and
 * ForgetKeysAndCarriers drops everything; the map and vector are not locked.
 */
#include "key_ring.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <map>
#include <system_error>

#include "openssl_io.h"
#include "passwords.h"
#include "pse/carrier_path.h"
#include "status.h"

namespace mespro {
namespace {

namespace fs = std::filesystem;

// The first try uses the given password or a prompt; the later tries always prompt with ask_again
// set.
constexpr int kKeyPasswordTries = 3;

// Function-local static, built on first use.
std::map<fs::path, pse::KeyCarrier>& Carriers() {
  static std::map<fs::path, pse::KeyCarrier> carriers;
  return carriers;
}

std::vector<pse::KeyPtr>& Keys() {
  static std::vector<pse::KeyPtr> keys;
  return keys;
}

// Two spellings of one directory share one map entry; when canonicalisation fails, the plain
// directory is the key instead.
fs::path CarrierIdentityPath(const char* path) {
  std::error_code ec;
  fs::path directory = pse::CarrierDirectory(path);
  fs::path canonical = fs::weakly_canonical(directory, ec);
  return ec ? directory : canonical;
}

pse::KeyPtr TryLoad(const pse::KeyCarrier& carrier, std::string_view object, const std::string& name,
                    const pse::SecretBytes* password) {
  try {
    return carrier.OpenKeyObject(object, pse::CallerPath(name), password);
  } catch (const pse::CarrierError& error) {
    // A wrong password yields null only when a password was offered, so the caller can retry;
    // every other failure throws kKeyObjectUnreadable.
    if (error.failure() == pse::CarrierFailure::kWrongPassword && password != nullptr) return nullptr;
    Fail(status::kKeyObjectUnreadable);
  }
}

}  // namespace

pse::KeyCarrier& OpenedCarrier(const char* path, const char* password) {
  if (path == nullptr) Fail(status::kNullArgument);
  if (pse::IsTokenPath(path)) Fail(status::kTokensNotSupported);
  fs::path identity = CarrierIdentityPath(path);
  auto found = Carriers().find(identity);
  if (found != Carriers().end()) return found->second;
  // The carrier is opened before insertion, so a failed open leaves nothing in the map and the
  // next call tries again.
  pse::KeyCarrier carrier = pse::KeyCarrier::Open(identity, CarrierPassword(password, path));
  // The carrier's seed joins the generator's state; its entropy is not counted.
  pse::SecretBytes seed = pse::ExchangeRandomSeed(identity);
  RAND_add(seed.data(), static_cast<int>(seed.size()), 0.0);
  // std::map references survive later insertions, so the returned reference stays good until the
  // carrier is forgotten.
  return Carriers().emplace(identity, std::move(carrier)).first->second;
}

pse::KeyPtr LoadKeyObject(const pse::KeyCarrier& carrier, const std::string& key_file, const char* password) {
  std::string object;
  // A file that cannot be read gives the same status as an object that cannot be decoded.
  if (!ReadWholeFile(CallerPath(key_file.c_str()), object)) Fail(status::kKeyObjectUnreadable);
  return LoadKeyObjectBytes(carrier, object, key_file, password);
}

pse::KeyPtr LoadKeyObjectBytes(const pse::KeyCarrier& carrier, std::string_view object, const std::string& name,
                               const char* password) {
  bool own_password = false;
  try {
    own_password = pse::KeyObjectHasOwnPassword(object);
  } catch (const pse::CarrierError&) {
    Fail(status::kKeyObjectUnreadable);
  }
  // An object without its own password gets one attempt and no retry.
  if (!own_password) return TryLoad(carrier, object, name, nullptr);
  for (int attempt = 0; attempt < kKeyPasswordTries; ++attempt) {
    // Attempt 0 uses password or one prompt; attempts 1 and 2 ignore password and prompt again. If
    // the handler answers 1 after every wrong password, three loads are tried, then
    // kKeyObjectUnreadable.
    pse::SecretBytes secret = attempt == 0 ? KeyPassword(password, name, false) : KeyPassword(nullptr, name, true);
    if (pse::KeyPtr key = TryLoad(carrier, object, name, &secret)) return key;
    if (!PrivateKeyRetryWanted(status::kKeyObjectUnreadable, name)) break;
  }
  Fail(status::kKeyObjectUnreadable);
}

std::vector<std::string> KeyFilesOf(const pse::KeyCarrier& carrier, const std::optional<fs::path>& directory) {
  std::vector<std::string> files;
  if (directory) {
    for (const fs::path& file : FilesOf(*directory, status::kKeyObjectUnreadable)) files.push_back(file.string());
  } else {
    for (const fs::path& file : carrier.KeyFiles()) files.push_back(file.string());
  }
  return files;
}

void KeepLoadedKey(pse::KeyPtr key) {
  for (const pse::KeyPtr& kept : Keys()) {
    // Keys equal to one already kept are dropped, and the new pointer frees its key on return.
    if (EVP_PKEY_eq(kept.get(), key.get()) == 1) return;
  }
  // Failed comparisons can leave entries on OpenSSL's error queue; clearing them keeps later error
  // reports from showing them.
  ERR_clear_error();
  Keys().push_back(std::move(key));
}

EVP_PKEY* KeptKeyFor(X509* certificate) {
  for (const pse::KeyPtr& kept : Keys()) {
    // The first kept key whose private part matches the certificate's public key wins.
    if (X509_check_private_key(certificate, kept.get()) == 1) return kept.get();
  }
  ERR_clear_error();
  return nullptr;
}

const std::vector<pse::KeyPtr>& KeptKeys() { return Keys(); }

void ForgetCarrier(const char* path) { Carriers().erase(CarrierIdentityPath(path)); }

void ForgetKeysAndCarriers() {
  Keys().clear();
  Carriers().clear();
}

}  // namespace mespro
