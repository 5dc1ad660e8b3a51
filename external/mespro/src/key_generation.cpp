/*
 * Creates key pairs in a carrier and writes certificate requests for keys already stored there.
 * GenerateKeyPair opens the carrier, generates a key with the configured algorithm, stores it,
 * optionally writes a request built from the current request template, and then keeps the key in
 * the key ring. MakeRequestForKey loads a stored key instead, builds and encodes its request, and
 * when a signer certificate is given replaces it with a signed message whose signer key is found
 * among the kept keys. Both call RequireStarted first, and every failure leaves through Fail with
 * a status.
 */
#include "key_generation.h"

#include <filesystem>
#include <string>

#include "algorithms.h"
#include "key_ring.h"
#include "openssl_io.h"
#include "request_template.h"
#include "settings.h"
#include "signing.h"
#include "status.h"

namespace mespro {
namespace {

namespace fs = std::filesystem;

// Null and "" both count as not given, so an empty key file name sends an empty path to StoreKey
// and an empty password sends a null password.
bool Given(const char* text) { return text != nullptr && text[0] != '\0'; }

// A relative key file name lives in the carrier's keys directory.
fs::path KeyFileIn(const pse::KeyCarrier& carrier, const char* key_file) {
  fs::path file = CallerPath(key_file);
  // A relative name such as "k1.key" in carrier directory D becomes D / kKeysDirectory / "k1.key";
  // an absolute name is used unchanged.
  return file.is_absolute() ? file : carrier.directory() / pse::kKeysDirectory / file;
}

void StoreGeneratedKey(pse::KeyCarrier& carrier, EVP_PKEY* key, const char* key_file, const char* key_password) {
  // The secret is built before the call so that the pointer handed to StoreKey stays valid for the
  // whole call.
  pse::SecretBytes own = Given(key_password) ? pse::SecretFromText(key_password) : pse::SecretBytes();
  try {
    carrier.StoreKey(key, Given(key_password) ? &own : nullptr, Given(key_file) ? KeyFileIn(carrier, key_file) : fs::path());
  } catch (const pse::CarrierError& error) {
    // Only a damaged carrier keeps its own status; every other carrier failure is reported as
    // kKeyNotStored.
    Fail(error.failure() == pse::CarrierFailure::kDamaged ? status::kCarrierDamaged : status::kKeyNotStored);
  }
}

void WriteRequest(const char* request_file, std::string_view bytes) {
  WriteFileOr(CallerPath(request_file), bytes, status::kRequestNotWritten);
}

// The signer's key is the kept one that fits, after the signing carrier's key (or
// keys) were kept too when a signing carrier is named.
std::string SignedRequest(const std::string& request, const char* signing_pse_path, const char* signing_key_file,
                          int option, const char* signer_certificate) {
  if (Given(signing_pse_path)) {
    // The null password makes the carrier prompt supply the password the first time this carrier
    // is opened.
    pse::KeyCarrier& signing = OpenedCarrier(signing_pse_path, nullptr);
    if (Given(signing_key_file)) {
      KeepLoadedKey(LoadKeyObject(signing, KeyFileIn(signing, signing_key_file).string(), nullptr));
    } else {
      // With no key file named, every key in the carrier's index is loaded and kept, so that the
      // signer certificate's key can be found among them.
      for (const std::string& file : KeyFilesOf(signing, std::nullopt)) KeepLoadedKey(LoadKeyObject(signing, file, nullptr));
    }
  }
  SignContext context;
  AddSignerTo(context, LoadCertificateFile(CallerPath(signer_certificate), status::kSignerCertificateUnreadable));
  // Only bit 0 of option reaches the signing options; the signed message is written in the request
  // format.
  return SignData(context, request, SignOptions{false, (option & 1) != 0, RequestFormat()});
}

}  // namespace

void GenerateKeyPair(const char* pse_path, const char* pse_password, const char* key_file, const char* key_password,
                     const char* request_file) {
  RequireStarted();
  pse::KeyCarrier& carrier = OpenedCarrier(pse_path, pse_password);
  pse::KeyPtr key = GenerateKey(NewKeyAlgorithm());
  StoreGeneratedKey(carrier, key.get(), key_file, key_password);
  // The request is built and encoded while this function still owns the key, before KeepLoadedKey
  // takes it.
  if (Given(request_file)) WriteRequest(request_file, EncodeRequest(BuildRequest(key.get()).get()));
  // Keeping the key lets later signing in the same start use it without reloading; key must not be
  // used after this move.
  KeepLoadedKey(std::move(key));
}

void MakeRequestForKey(const char* request_file, const char* pse_path, const char* key_file,
                       const char* signing_pse_path, const char* signing_key_file, int option,
                       const char* signer_certificate) {
  RequireStarted();
  if (!Given(request_file)) Fail(status::kRequestFileNotGiven);
  // Opened without a password argument, so the carrier prompt answers on first open.
  pse::KeyCarrier& carrier = OpenedCarrier(pse_path, nullptr);
  std::string file;
  if (Given(key_file)) {
    file = KeyFileIn(carrier, key_file).string();
  } else {
    std::vector<std::string> files = KeyFilesOf(carrier, std::nullopt);
    if (files.empty()) Fail(status::kNoFittingKey);
    // Without a key file name, the last file the carrier's index lists is the one the request is
    // built for.
    file = files.back();
  }
  std::string request = EncodeRequest(BuildRequest(LoadKeyObject(carrier, file, nullptr).get()).get());
  if (Given(signer_certificate)) {
    request = SignedRequest(request, signing_pse_path, signing_key_file, option, signer_certificate);
  }
  WriteRequest(request_file, request);
}

}  // namespace mespro
