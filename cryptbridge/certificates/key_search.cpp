/*
 * Finds a certificate's private key under the provider mutex, after registering the password
 * prompts. A token carrier is answered by one match call. Other carriers try each file of the keys
 * directory in listing order.
 */
#include "cryptbridge/certificates/key_search.h"

#include <mutex>

#include "cryptbridge/certificates/directory_files.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/password_prompts.h"
#include "cryptbridge/frame/vendor_libraries.h"

namespace cryptbridge {
namespace {

constexpr std::size_t kKeyPathLimit = 1023;

bool SearchKeyFiles(const std::string& certificateFile, const std::string& psePath, const std::string& keysDirectory) {
  const MessageProEntries& mp = MessagePro();
  if (IsTokenPath(psePath)) return mp.CertAndPSEPrivateKeyMatch(certificateFile.c_str(), psePath.c_str(), nullptr) != 0;
  const std::string carrier = WithClosingSeparator(psePath);
  const auto files = ListDirectoryFiles(keysDirectory);
  if (!files) return false;
  for (const std::string& keyFile : *files) {
    if (keyFile.size() > kKeyPathLimit) continue;
    if (mp.CertAndPSEPrivateKeyMatch(certificateFile.c_str(), carrier.c_str(), keyFile.c_str()) != 0) return true;
    // A positive last error means Message-PRO failed rather than merely found a mismatch, so the
    // search stops; zero or negative moves on to the next file.
    if (mp.GetMessageProLastError() > 0) return false;
  }
  return false;
}

}  // namespace

bool FindPrivateKeyFile(const std::string& certificateFile, const std::string& psePath,
                        const std::string& keysDirectory) {
  std::lock_guard lock(ProviderMutex());
  RegisterCarrierPrompts();
  RegisterKeyPromptAndErrorBoxes();
  if (SearchKeyFiles(certificateFile, psePath, keysDirectory)) return true;
  // Every failed search, for any reason, clears all cached passwords.
  ClearPasswordCache();
  return false;
}

}  // namespace cryptbridge
