/*
 * Brings Message-PRO up under the provider mutex and counts its starts in the shared provider
 * state. StartMessagePro registers the carrier prompts and calls PKCS7Init; on the first counted
 * start only, it registers the key prompt and error boxes and sets formats. On every start it
 * gives each settings directory once per loadedOnce bit, sets algorithms, and adds private keys
 * when a carrier path is given. OperationStart starts the library only when no start is counted,
 * and its destructor pairs that PKCS7Init with PKCS7Final.
 */
#include "cryptbridge/frame/message_pro_start.h"

#include <mutex>
#include <string>

#include "cryptbridge/certificates/certificate_store.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/password_prompts.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "winsupport/text_helpers.h"

namespace cryptbridge {
namespace {

// A status of 0 passes; any other is written to err.
bool Succeeded(int status, const winsupport::ErrorBuffer& err) {
  WriteMessageProStatus(err, status);
  return status == 0;
}

// Lets empty strings from the caller reach Message-PRO as null.
const char* NullWhenEmpty(const char* text) { return text != nullptr && *text != '\0' ? text : nullptr; }

bool SetFormats(const winsupport::ErrorBuffer& err) {
  const MessageProEntries& mp = MessagePro();
  // Reached only on the first counted start, so these callbacks are registered once, before the
  // formats.
  RegisterKeyPromptAndErrorBoxes();
  const ProviderSettings& settings = Provider().settings;
  return Succeeded(mp.SetInputFormat(settings.inputFormat), err) &&
         Succeeded(mp.SetOutputFormat(settings.outputFormat), err);
}

// Gives a directory of the settings to Message-PRO once per initialization.
bool AddDirectoryOnce(const std::string& directory, unsigned flag, int (*add)(const char*),
                      const winsupport::ErrorBuffer& err) {
  ProviderState& provider = Provider();
  // A blank directory, or one already given in this initialization, succeeds without a call.
  if (winsupport::IsBlank(directory) || (provider.loadedOnce & flag) != 0) return true;
  if (!Succeeded(add(directory.c_str()), err)) return false;
  // The bit is set only after success, so a failed add is tried again by the next start.
  provider.loadedOnce |= flag;
  return true;
}

bool LoadDirectories(const winsupport::ErrorBuffer& err) {
  ProviderState& provider = Provider();
  const ProviderSettings& settings = provider.settings;
  // The certificates directory goes through the certificate store rather than Message-PRO, and its
  // error text is written as it is.
  if (!winsupport::IsBlank(settings.certificatesDirectory) &&
      (provider.loadedOnce & kCertificatesDirectoryLoaded) == 0) {
    std::string errorText;
    if (!LoadCertificatesDirectory(errorText)) {
      err.Write(errorText);
      return false;
    }
    provider.loadedOnce |= kCertificatesDirectoryLoaded;
  }
  const MessageProEntries& mp = MessagePro();
  return AddDirectoryOnce(settings.caDirectory, kCaDirectoryAdded, mp.AddCAs, err) &&
         AddDirectoryOnce(settings.crlDirectory, kCrlDirectoryAdded, mp.AddCRLs, err);
}

bool SetAlgorithms(const winsupport::ErrorBuffer& err) {
  const MessageProEntries& mp = MessagePro();
  const ProviderSettings& settings = Provider().settings;
  if (!winsupport::IsBlank(settings.cipherAlgorithm) &&
      !Succeeded(mp.SetCipherAlgorithm(settings.cipherAlgorithm.c_str()), err)) {
    return false;
  }
  // Blank settings leave Message-PRO's algorithms as they are.
  return winsupport::IsBlank(settings.hashAlgorithm) ||
         Succeeded(mp.SetDigestAlgorithm(settings.hashAlgorithm.c_str()), err);
}

bool AddPrivateKeys(const char* psePath, const char* psePassword, const char* keyFile, const char* keyPassword,
                    const winsupport::ErrorBuffer& err) {
  const MessageProEntries& mp = MessagePro();
  const std::string& keysDirectory = Provider().settings.privateKeysDirectory;
  // The private keys directory, when set, is added before any carrier key.
  if (!winsupport::IsBlank(keysDirectory) && !Succeeded(mp.AddPSEPrivateKeys(psePath, keysDirectory.c_str()), err)) {
    return false;
  }
  // With a key file or key password given, that key is added explicitly and its status ignored;
  // otherwise the carrier's own keys are added without a directory.
  if (NullWhenEmpty(keyFile) != nullptr || NullWhenEmpty(keyPassword) != nullptr) {
    // A key that does not open here is reported when it is used.
    mp.AddPSEPrivateKeyEx(psePath, NullWhenEmpty(psePassword), NullWhenEmpty(keyFile), NullWhenEmpty(keyPassword));
    return true;
  }
  if (Succeeded(mp.AddPSEPrivateKeys(psePath, nullptr), err)) return true;
  // A failed carrier open forgets every remembered password, so the next prompt asks the user
  // instead of reusing one.
  ClearPasswordCache();
  return false;
}

bool StartSteps(const char* psePath, const char* psePassword, const char* keyFile, const char* keyPassword,
                const winsupport::ErrorBuffer& err) {
  const MessageProEntries& mp = MessagePro();
  RegisterCarrierPrompts();
  // Carrier prompts are registered before this call, so PKCS7Init can already ask for a carrier
  // password.
  if (!Succeeded(mp.PKCS7Init(psePath, 0), err)) {
    ClearPasswordCache();
    return false;
  }
  // Counted from here: the library is started whatever fails next.
  ProviderState& provider = Provider();
  // messageProStarts is 0 only before the first start, so later starts skip SetFormats.
  const bool first = provider.messageProStarts == 0;
  ++provider.messageProStarts;
  if (first && !SetFormats(err)) return false;
  if (!LoadDirectories(err) || !SetAlgorithms(err) || !Succeeded(mp.InsertCertificateToSign(0), err)) return false;
  // Without a carrier path no keys are added.
  return psePath == nullptr || AddPrivateKeys(psePath, psePassword, keyFile, keyPassword, err);
}

}  // namespace

bool StartMessagePro(const char* psePath, const char* psePassword, const char* keyFile, const char* keyPassword,
                     const winsupport::ErrorBuffer& err) {
  std::lock_guard lock(ProviderMutex());
  try {
    return StartSteps(psePath, psePassword, keyFile, keyPassword, err);
  } catch (const VendorMissing& missing) {
    err.Write(missing.Message());
    return false;
  } catch (...) {
    return false;
  }
}

bool OperationStart::Begin(const winsupport::ErrorBuffer& err) {
  std::lock_guard lock(ProviderMutex());
  // A start that is already counted serves the operation; started_ stays false, so the destructor
  // does nothing.
  if (Provider().messageProStarts > 0) return true;
  if (!Succeeded(MessagePro().PKCS7Init(nullptr, 0), err)) return false;
  ++Provider().messageProStarts;
  started_ = true;
  return true;
}

// Only a start this object made is ended, under the mutex, and the count lowered again.
OperationStart::~OperationStart() {
  if (!started_) return;
  std::lock_guard lock(ProviderMutex());
  MessagePro().PKCS7Final();
  --Provider().messageProStarts;
}

}  // namespace cryptbridge
