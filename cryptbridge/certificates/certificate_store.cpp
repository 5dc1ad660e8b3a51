/*
 * Implements the certificate store and the one shared store of the process. A directory load
 * either adds each file to Message-PRO at once or reads it into a map keyed by issuer text
 * followed by serial text. A signer lookup later adds a kept certificate once, marks it added and
 * drops its bytes. lastError_ holds only the most recent failure; each new failure overwrites it.
 * The shared pointer sits in a slot guarded by storeMutex, and a reload builds the new store
 * outside the lock and swaps it in.
 */
#include "cryptbridge/certificates/certificate_store.h"

#include <cstring>
#include <mutex>
#include <new>

#include "cryptbridge/certificates/directory_files.h"
#include "cryptbridge/frame/mespro_text.h"
#include "cryptbridge/certificates/validity_time.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/kept_objects.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "winsupport/language.h"
#include "winsupport/path_helpers.h"
#include "winsupport/text_helpers.h"

namespace cryptbridge {
namespace {

// Held only while the slot is read or replaced, not while a store is loaded or used.
std::mutex storeMutex;
std::shared_ptr<CertificateStore>& StoreSlot() {
  // The reference is fetched once, on the first call, and reused afterwards.
  static auto& slot = KeptUntilUnload<std::shared_ptr<CertificateStore>>();
  return slot;
}

bool WithinValidity(const std::string& notBefore, const std::string& notAfter) {
  const auto from = ParseValidityText(notBefore);
  const auto to = ParseValidityText(notAfter);
  const FileTimeValue now = FileTimeNow();
  // Both texts must parse, and the ends are inclusive; a certificate whose dates cannot be read
  // counts as outside its period.
  return from && to && *from <= now && now <= *to;
}

// The decimal text of Message-PRO's last error code, appended to store messages.
std::string LastStatusSuffix() { return std::to_string(MessagePro().GetMessageProLastError()); }

}  // namespace

bool CertificateStore::LoadDirectory(std::string_view directory) {
  const auto files = ListDirectoryFiles(directory);
  if (!files) {
    lastError_ = "Error occurred while processing directory \"" + std::string(directory) + " \"";
    return false;
  }
  // The validation setting is read once per directory load and applies to all its files.
  const bool validate = Provider().settings.storageValidation;
  for (const std::string& file : *files) {
    if (approach_ == kDirectLoading) {
      // Single-file results are ignored here, so the load still returns true; only lastError_
      // shows what failed last.
      LoadDirectly(file, validate);
    } else if (approach_ == kSpecializedStorage) {
      KeepForLater(file, validate);
    } else {
      // An unknown approach sets this text once for each file, and the load still returns true.
      lastError_ = "Unknown storage type";
    }
  }
  return true;
}

bool CertificateStore::LoadDirectly(const std::string& file, bool validate) {
  const MessageProEntries& mp = MessagePro();
  if (validate && !WithinValidity(TakeText(mp.GetCertificateNotBefore(file.c_str())),
                                  TakeText(mp.GetCertificateNotAfter(file.c_str())))) {
    // A skipped certificate is not a failure.
    return true;
  }
  const int status = mp.AddCertificate(file.c_str());
  if (status == 0) return true;
  lastError_ = MessageProStatusText(winsupport::CurrentLanguage(), status);
  return false;
}

void CertificateStore::KeepForLater(const std::string& file, bool validate) {
  std::optional<std::string> bytes;
  try {
    bytes = winsupport::ReadWholeFile(file);
  } catch (const std::bad_alloc&) {
    lastError_ = "Can not allocate memory for cert!";
    return;
  }
  if (!bytes) {
    lastError_ = "Can not read file!";
    return;
  }
  const MessageProEntries& mp = MessagePro();
  const int length = static_cast<int>(bytes->size());
  const std::string key = TakeText(mp.GetCertificateIssuerBuffer(bytes->data(), length)) +
                          TakeText(mp.GetCertificateSerialBuffer(bytes->data(), length));
  // The key is the two texts joined with no separator: issuer "CN=A" and serial "01" give
  // "CN=A01". When both are unreadable the key is empty and the file is dropped silently.
  if (key.empty()) return;
  if (validate && !WithinValidity(TakeText(mp.GetCertificateNotBeforeBuffer(bytes->data(), length)),
                                  TakeText(mp.GetCertificateNotAfterBuffer(bytes->data(), length)))) {
    return;
  }
  // try_emplace keeps the first file for a key; a later file with the same issuer and serial is
  // ignored without any error.
  entries_.try_emplace(key, Entry{std::move(*bytes), false});
}

bool CertificateStore::GiveToMessagePro(const std::string& key) {
  auto found = entries_.find(key);
  if (found == entries_.end()) {
    lastError_ = "Certificate not found in storage!";
    return false;
  }
  Entry& entry = found->second;
  // An entry already given is not given again and still reports success.
  if (entry.added) return true;
  const MessageProEntries& mp = MessagePro();
  if (mp.AddCertificateFromBuffer(entry.bytes.data(), static_cast<int>(entry.bytes.size())) != 0) {
    lastError_ = "Error occurred while AddCertificateFromBuffer execution. Error code: " + LastStatusSuffix();
    return false;
  }
  entry.added = true;
  // Swapping with an empty string releases the bytes' capacity, which clear would keep. The entry
  // stays, with added set, to block a second add.
  std::string().swap(entry.bytes);
  return true;
}

// Gives each signer of the message in turn. A signer whose issuer or serial is missing sets the
// error and is skipped. Results of the adds are not returned; failures only update lastError_.
void CertificateStore::GiveSignersToMessagePro(void* messageContext) {
  const MessageProEntries& mp = MessagePro();
  const int signatures = mp.GetPKCS7SignatureNumber(messageContext);
  for (int index = 0; index < signatures; ++index) {
    char* issuer = mp.GetPKCS7SignatureIssuer(messageContext, index, 0);
    char* serial = mp.GetPKCS7SignatureSerial(messageContext, index);
    if (issuer == nullptr || serial == nullptr) {
      lastError_ = "Cold not get PKCS7SignatureIssuer or PKCS7SignatureSerial. Error code: " + LastStatusSuffix();
      // Whichever of the two texts was returned is still passed through TakeText before moving on.
      TakeText(issuer);
      TakeText(serial);
      continue;
    }
    GiveToMessagePro(TakeText(issuer) + TakeText(serial));
  }
}

bool CertificateStore::GiveSignerToMessagePro(const SignerInfo* signer) {
  if (approach_ != kSpecializedStorage) {
    lastError_ = "StorageType is not SpecializedStorage! This operation only for SpecializedStorage.";
    return false;
  }
  if (signer == nullptr) {
    lastError_ = "SIGNER_INFO is NULL!";
    return false;
  }
  // The fixed arrays need not end in a terminator, so strnlen bounds each read to the array.
  const std::string issuer(signer->issuer, strnlen(signer->issuer, sizeof signer->issuer));
  const std::string serial(signer->serial, strnlen(signer->serial, sizeof signer->serial));
  if (issuer.empty() || serial.empty()) {
    lastError_ = "Can't build key!";
    return false;
  }
  // Built the same way as the key in KeepForLater, so both paths find the same entry.
  return GiveToMessagePro(issuer + serial);
}

std::shared_ptr<CertificateStore> TheCertificateStore() {
  std::lock_guard lock(storeMutex);
  auto& slot = StoreSlot();
  // The approach is read only when the store is first made; later changes to the setting need a
  // reload.
  if (!slot) slot = std::make_shared<CertificateStore>(Provider().settings.certificateApproach);
  return slot;
}

// Reports whether a store exists without making one.
bool CertificateStoreMade() {
  std::lock_guard lock(storeMutex);
  return StoreSlot() != nullptr;
}

bool ReloadCertificateStore(std::string& errorText) {
  auto fresh = std::make_shared<CertificateStore>(Provider().settings.certificateApproach);
  const std::string& directory = Provider().settings.certificatesDirectory;
  // A blank directory skips loading, so an empty store replaces the old one and the call succeeds.
  if (!winsupport::IsBlank(directory) && !fresh->LoadDirectory(directory)) {
    errorText = fresh->LastError();
    return false;
  }
  std::lock_guard lock(storeMutex);
  // Only the swap is under the lock; callers holding the old pointer keep that store alive.
  StoreSlot() = std::move(fresh);
  return true;
}

bool LoadCertificatesDirectory(std::string& errorText) {
  auto store = TheCertificateStore();
  // Loads on top of what the store already holds: in specialized storage a key already kept keeps
  // its old entry, while direct loading gives every file to Message-PRO again.
  if (store->LoadDirectory(Provider().settings.certificatesDirectory)) return true;
  errorText = store->LastError();
  return false;
}

}  // namespace cryptbridge
