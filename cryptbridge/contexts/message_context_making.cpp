/*
 * Builds Message-PRO signing, checking, decryption and encryption contexts from gathered
 * parameters. Paths are made absolute, the key carrier and certificate are checked, Message-PRO is
 * started, CA and CRL files are added, the key is matched to the certificate, and the signer or
 * recipient is set. Each maker holds the provider's recursive mutex through MakingLock for this
 * sequence and owns the library context through LibraryContext, so an early return releases that
 * context and clears cached passwords. On success HandOverRecord allocates and registers the
 * record that takes over the library context; FreeMessageContext later releases both.
 */
#include "cryptbridge/contexts/message_context_making.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "cryptbridge/certificates/certificate_api.h"
#include "cryptbridge/certificates/key_search.h"
#include "cryptbridge/contexts/context_registry.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/frame/message_pro_start.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/settings_file.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/path_helpers.h"
#include "winsupport/text_helpers.h"

namespace cryptbridge {
namespace {

using winsupport::ErrorBuffer;

// Messages that name a missing certificate, for signing and for cipher contexts.
struct CertificateMessages {
  std::uint32_t notSet;
  std::uint32_t notFound;
  std::uint32_t directoryMissing;
};
constexpr CertificateMessages kSignCertificateMessages{kMsgSignCertificateNameNotSet, kMsgSignCertificateNotFound,
                                                       kMsgSignCertificateDirectoryMissing};
constexpr CertificateMessages kCipherCertificateMessages{
    kMsgCipherCertificateNameNotSet, kMsgCipherCertificateNotFound, kMsgCipherCertificateDirectoryMissing};

// Every failure while the provider mutex is held makes the next attempt ask for passwords again.
class MakingLock {
 public:
  MakingLock() : lock_(ProviderMutex()) {}
  // The destructor body runs before lock_ is destroyed, so the cache is cleared while the mutex is
  // still held.
  ~MakingLock() {
    if (!succeeded_) ClearPasswordCache();
  }
  void Succeeded() { succeeded_ = true; }

 private:
  std::lock_guard<std::recursive_mutex> lock_;
  bool succeeded_ = false;
};

// A library context released unless the making hands it on.
class LibraryContext {
 public:
  // A null context is accepted and is then never released, as happens for decryption contexts.
  LibraryContext(void* context, void (*release)(void*)) : context_(context), release_(release) {}
  ~LibraryContext() {
    if (context_ != nullptr) release_(context_);
  }
  LibraryContext(const LibraryContext&) = delete;
  LibraryContext& operator=(const LibraryContext&) = delete;
  void* get() const { return context_; }
  // After this the destructor does nothing and the caller owns the context.
  void* release() { return std::exchange(context_, nullptr); }

 private:
  void* context_;
  void (*release_)(void*);
};

void MakeAbsolute(std::string& path) {
  // Empty and token paths stay as they are. A result that is empty or longer than kPathLimit
  // leaves the relative path unchanged.
  if (path.empty() || IsTokenPath(path)) return;
  std::string absolute = winsupport::MakeAbsolutePath(path, Provider().baseDirectory);
  if (!absolute.empty() && absolute.size() <= kPathLimit) path = absolute;
}

void MakeParametersAbsolute(ContextParameters& p) {
  for (std::string* path : {&p.psePath, &p.caFile, &p.certificateFile, &p.crlFile, &p.keyFile}) MakeAbsolute(*path);
}

// The first of the names that exists in the carrier directory.
std::string WellKnownFile(const std::string& carrier, std::initializer_list<const char*> names) {
  // carrier must already end with a separator: a carrier of keys/ and the name crl.crl give
  // keys/crl.crl. Names are tried in order, so .cer wins over .pem.
  for (const char* name : names) {
    const std::string path = carrier + name;
    if (winsupport::FileExists(path)) return path;
  }
  return {};
}

// Files a key carrier directory holds under well-known names take the place of the configured ones.
void TakeWellKnownFiles(const SettingsFile& file, ContextParameters& p) {
  // Each file found is also written to the settings file's sign section. A found CA or CRL file
  // also clears the provider's CA or CRL directory setting.
  ProviderSettings& settings = Provider().settings;
  if (std::string certificate = WellKnownFile(p.psePath, {"cert_main.cer", "cert_main.pem"}); !certificate.empty()) {
    p.certificateFile = certificate;
    file.Write(kSignSection, "sign_cert_file_name", certificate);
  }
  if (std::string ca = WellKnownFile(p.psePath, {"certca.cer", "certca.pem"}); !ca.empty()) {
    p.caFile = ca;
    file.Write(kSignSection, "CA_cert_file_name", ca);
    settings.caDirectory.clear();
  }
  if (std::string crl = WellKnownFile(p.psePath, {"crl.crl"}); !crl.empty()) {
    p.crlFile = crl;
    file.Write(kSignSection, "CRL_file_name", crl);
    settings.crlDirectory.clear();
  }
}

bool PrepareSigningCarrier(const ContextRequest& request, ContextParameters& p, const ErrorBuffer& err) {
  // A blank path falls back to the provider's default, and only a path still empty after that is
  // an error. The path is saved to the settings file before the separator is added, and token
  // paths are not searched for well-known files.
  if (winsupport::IsBlank(p.psePath)) p.psePath = Provider().settings.defaultPsePath;
  if (p.psePath.empty()) {
    WriteMessageIn(err, request.language, kMsgKeyCarrierPathUndefined);
    return false;
  }
  const SettingsFile file(request.settingsFile);
  file.Write(kSignSection, "pse_path", p.psePath);
  p.psePath = WithClosingSeparator(p.psePath);
  if (!IsTokenPath(p.psePath)) TakeWellKnownFiles(file, p);
  return true;
}

bool CheckCertificateFile(const ContextRequest& request, const std::string& certificate,
                          const CertificateMessages& messages, const ErrorBuffer& err) {
  // A blank name fails with notSet. A missing file fails with notFound when its directory exists
  // or the name has no directory part, and with directoryMissing otherwise; token paths skip the
  // existence test. Only a file that passes reaches the validity period check, which is given err
  // to write into.
  if (winsupport::IsBlank(certificate)) {
    WriteMessageIn(err, request.language, messages.notSet);
    return false;
  }
  if (!IsTokenPath(certificate) && !winsupport::FileExists(certificate)) {
    const std::string directory = winsupport::DirectoryOf(certificate);
    const std::string name(winsupport::FileNameOf(certificate));
    struct stat status {};
    const bool directoryThere =
        directory.empty() || stat(winsupport::FileSystemName(directory).c_str(), &status) == 0;
    WriteMessageIn(err, request.language, directoryThere ? messages.notFound : messages.directoryMissing, name.c_str(),
                   directory.c_str());
    return false;
  }
  return CPAPI_CheckCertificateValidityPeriod(certificate.c_str(), Provider().settings.expiryWarningDays, err.text,
                                              err.length) != 0;
}

bool AddTrustFiles(const ContextRequest& request, const ContextParameters& p, const ErrorBuffer& err) {
  const MessageProEntries& mp = MessagePro();
  // The CA file is added before the CRL file. Blank names are skipped, and the first nonzero
  // status stops with its message.
  for (auto [file, add] : {std::pair{&p.caFile, mp.AddCA}, std::pair{&p.crlFile, mp.AddCRL}}) {
    if (winsupport::IsBlank(*file)) continue;
    const int status = add(file->c_str());
    if (status != 0) {
      WriteMessageProStatusIn(err, request.language, status);
      return false;
    }
  }
  return true;
}

// Returns the file's bytes, or nothing after writing the unreadable-file message that names the
// file.
std::optional<std::string> ReadOrReport(const ContextRequest& request, const std::string& file,
                                        const ErrorBuffer& err) {
  auto bytes = winsupport::ReadWholeFile(file);
  if (!bytes) WriteMessageIn(err, request.language, kMsgFileContentNotReadable, file.c_str());
  return bytes;
}

// The configured certificate belongs to a private key on the key carrier.
bool KeyBelongsToCertificate(const ContextRequest& request, const ContextParameters& p, const ErrorBuffer& err) {
  // There are three cases. With no key file and no keys directory, the certificate is matched
  // against the keys on the carrier. With no key file but a keys directory, a matching key file is
  // searched for there. With a key file, it is matched by path, or, when a key password is set,
  // both files are read and matched as buffers with that password.
  const MessageProEntries& mp = MessagePro();
  const std::string& keysDirectory = Provider().settings.privateKeysDirectory;
  const char* certificate = p.certificateFile.c_str();
  if (p.keyFile.empty() && winsupport::IsBlank(keysDirectory)) {
    if (mp.CertAndPSEPrivateKeysMatch(certificate, p.psePath.c_str(), nullptr) != 0) return true;
    WriteMessageIn(err, request.language, kMsgCertificateNotMatchingKeyCarrier, certificate, p.psePath.c_str());
    return false;
  }
  if (p.keyFile.empty()) {
    if (FindPrivateKeyFile(p.certificateFile, p.psePath, keysDirectory)) return true;
    WriteMessageIn(err, request.language, kMsgCertificateNotMatchingKeysDirectory, certificate, keysDirectory.c_str());
    return false;
  }
  int match = 0;
  if (p.keyPassword.empty()) {
    match = mp.CertAndPSEPrivateKeyMatch(certificate, p.psePath.c_str(), p.keyFile.c_str());
  } else {
    const auto certificateBytes = ReadOrReport(request, p.certificateFile, err);
    if (!certificateBytes) return false;
    const auto keyBytes = ReadOrReport(request, p.keyFile, err);
    if (!keyBytes) return false;
    match = mp.CertAndPSEPrivateKeyMatchBufferEx(certificateBytes->data(), static_cast<int>(certificateBytes->size()),
                                                 p.psePath.c_str(), nullptr, keyBytes->data(),
                                                 static_cast<int>(keyBytes->size()), p.keyPassword.c_str());
  }
  if (match != 0) return true;
  WriteMessageIn(err, request.language, kMsgCertificateNotMatchingKeyFile, certificate, p.keyFile.c_str());
  return false;
}

MessageContext* NewRecord(const ContextRequest& request, void* libraryContext, const ErrorBuffer& err) {
  // calloc zeroes the record, so every header byte not set below starts as zero. The header's
  // address is registered; being the first member, it equals the record's address, which is what
  // the registry is later asked about.
  auto* context = static_cast<MessageContext*>(std::calloc(1, sizeof(MessageContext)));
  if (context == nullptr) {
    WriteMessageIn(err, request.language, kMsgMemoryAllocation);
    return nullptr;
  }
  ContextHeader& header = context->header;
  header.tag = kMessageContextTag;
  header.usageMode = request.usageMode;
  winsupport::CopyText(header.settingsPath, sizeof header.settingsPath, request.settingsFile);
  header.providerId = kProviderId;
  winsupport::CopyText(header.providerName, sizeof header.providerName, kProviderName);
  header.primaryLanguage = request.language.primaryLanguage;
  header.subLanguage = request.language.subLanguage;
  header.resourceSubLanguage = request.language.resourceSubLanguage;
  header.userData = request.userData;
  context->libraryContext = libraryContext;
  RegisterContext(&context->header);
  return context;
}

// A status of 0 passes; any other is written in the context's language.
bool Succeeded(int status, const ContextRequest& request, const ErrorBuffer& err) {
  WriteMessageProStatusIn(err, request.language, status);
  return status == 0;
}

// The made context's record, which from now on owns the library context.
MessageContext* HandOverRecord(const ContextRequest& request, LibraryContext& library, MakingLock& lock,
                               const ErrorBuffer& err) {
  // The record is made before the guard gives up the library context, so if allocation fails the
  // guard still frees it. Only after that does the lock stop clearing passwords.
  MessageContext* context = NewRecord(request, library.get(), err);
  if (context == nullptr) return nullptr;
  library.release();
  lock.Succeeded();
  return context;
}

const char* NullWhenEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

bool StartForContext(const ContextParameters& p, bool withCarrier, const ErrorBuffer& err) {
  if (!withCarrier) return StartMessagePro(nullptr, nullptr, nullptr, nullptr, err);
  // Message-PRO opens the carrier as it starts and asks for its password then:
  // a password the settings give is the answer, as if it had been typed.
  if (!p.psePassword.empty()) StorePassword(p.psePath, kPasswordKeyCarrier, p.psePassword);
  return StartMessagePro(p.psePath.c_str(), NullWhenEmpty(p.psePassword), NullWhenEmpty(p.keyFile),
                         NullWhenEmpty(p.keyPassword), err);
}

bool CheckCarrier(const ContextParameters& p, const ErrorBuffer& err) {
  return CPAPI_CheckPSE(p.psePath.c_str(), 1, nullptr, err.text, err.length) != 0;
}

}  // namespace

MessageContext* MakeSigningContext(const ContextRequest& request, ContextParameters& p, const ErrorBuffer& err) {
  // Mode 1 signs with the carrier. Mode 2 only checks, so it skips carrier preparation and the
  // carrier and certificate checks, starts Message-PRO without a carrier and adds no signer.
  const bool signing = request.usageMode == kUsageSign;
  if (signing && !PrepareSigningCarrier(request, p, err)) return nullptr;
  // The lock is taken after the carrier is prepared, so a missing carrier path returns without
  // clearing cached passwords.
  MakingLock lock;
  MakeParametersAbsolute(p);
  ProviderSettings& settings = Provider().settings;
  // The provider's CA and certificates directories are made absolute in place while the lock is
  // held.
  MakeAbsolute(settings.caDirectory);
  MakeAbsolute(settings.certificatesDirectory);
  if (signing && (!CheckCarrier(p, err) || !CheckCertificateFile(request, p.certificateFile,
                                                                  kSignCertificateMessages, err))) {
    return nullptr;
  }
  if (!StartForContext(p, signing, err)) return nullptr;
  const MessageProEntries& mp = MessagePro();
  // This is declared after the lock, so it is destroyed first and the library context is released
  // while the mutex is still held.
  LibraryContext library(mp.GetSignCTX(nullptr), mp.FreeSignCTX);
  if (library.get() == nullptr) {
    WriteMessageIn(err, request.language, kMsgSignContextNotCreated);
    return nullptr;
  }
  if (!AddTrustFiles(request, p, err)) return nullptr;
  if (signing) {
    // A certificate still blank after the carrier step falls back to the provider's default sign
    // certificate.
    if (winsupport::IsBlank(p.certificateFile)) p.certificateFile = settings.defaultSignCertificate;
    if (winsupport::IsBlank(p.certificateFile)) {
      WriteMessageIn(err, request.language, kMsgCipherCertificateFileUndefined);
      return nullptr;
    }
    if (!KeyBelongsToCertificate(request, p, err) ||
        !Succeeded(mp.AddSigner(library.get(), 0, p.certificateFile.c_str(), nullptr), request, err)) {
      return nullptr;
    }
  }
  return HandOverRecord(request, library, lock, err);
}

MessageContext* MakeCipherContext(const ContextRequest& request, ContextParameters& p, const ErrorBuffer& err) {
  // Mode 5 decrypts with the carrier and key and needs a carrier path; other modes take the
  // encryption path for the certificate's owner.
  const bool decrypting = request.usageMode == kUsageDecrypt;
  if (decrypting) {
    if (winsupport::IsBlank(p.psePath)) {
      WriteMessageIn(err, request.language, kMsgKeyCarrierPathUndefined);
      return nullptr;
    }
    p.psePath = WithClosingSeparator(p.psePath);
  }
  MakingLock lock;
  MakeParametersAbsolute(p);
  // Order matters here: the carrier is checked first, then the certificate, then Message-PRO is
  // started and the trust files are added. The first failure stops with its message.
  if (!CheckCarrier(p, err) || !CheckCertificateFile(request, p.certificateFile, kCipherCertificateMessages, err) ||
      !StartForContext(p, decrypting, err) || !AddTrustFiles(request, p, err)) {
    return nullptr;
  }
  const MessageProEntries& mp = MessagePro();
  void* cipher = nullptr;
  // Decryption keeps no library context, so cipher stays null and the record's libraryContext is
  // null. Encryption gets a cipher context that the recipient is then added to.
  if (decrypting) {
    if (!KeyBelongsToCertificate(request, p, err)) return nullptr;
  } else if ((cipher = mp.GetCipherCTX(nullptr)) == nullptr) {
    WriteMessageIn(err, request.language, kMsgSignContextNotCreated);
    return nullptr;
  }
  LibraryContext library(cipher, mp.FreeCipherCTX);
  if (!decrypting && !Succeeded(mp.AddRecipient(cipher, 0, p.certificateFile.c_str(), nullptr), request, err)) {
    return nullptr;
  }
  return HandOverRecord(request, library, lock, err);
}

void FreeMessageContext(MessageContext* context) {
  // context must not be null. Modes 1 and 2 hold a sign context and other modes hold a cipher
  // context. A null library context, as for mode 5, is not released.
  if (context->libraryContext != nullptr) {
    const MessageProEntries& mp = MessagePro();
    const bool signing = context->header.usageMode == kUsageSign || context->header.usageMode == kUsageCheck;
    (signing ? mp.FreeSignCTX : mp.FreeCipherCTX)(context->libraryContext);
  }
  std::free(context);
}

}  // namespace cryptbridge
