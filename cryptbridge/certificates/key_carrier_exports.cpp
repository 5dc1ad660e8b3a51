// Key carrier checks: whether a carrier is complete, whether its password is
// known, and whether it holds the key of a certificate.
#include <sys/stat.h>

#include <array>

#include "cryptbridge/certificates/certificate_api.h"
#include "cryptbridge/certificates/key_search.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/frame/message_pro_start.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/path_helpers.h"

using namespace cryptbridge;

namespace {

constexpr std::uint32_t kNoCarrier = 0xFFFFFFFF;

bool IsDirectory(const std::string& path) {
  struct stat status {};
  return stat(winsupport::FileSystemName(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The key directory and the four files every carrier has, checked in this order.
bool CarrierComplete(const std::string& carrier) {
  static constexpr std::array<const char*, 4> kFiles{"kek.opq", "masks.db3", "mk.db3", "rand.opq"};
  if (!IsDirectory(carrier + "keys")) return false;
  for (const char* file : kFiles) {
    if (!winsupport::FileExists(carrier + file)) return false;
  }
  return true;
}

}  // namespace

extern "C" {

std::int32_t CPAPI_CheckPSE(const char* psePath, std::int32_t check, void*, char* err, std::int32_t errLen) {
  if (psePath == nullptr || *psePath == '\0' || IsTokenPath(psePath)) return 1;
  if (check == 0) return 0;
  const std::string carrier = WithClosingSeparator(std::string(psePath).substr(0, kPathLimit));
  if (CarrierComplete(carrier)) return 1;
  WriteMessage({err, errLen}, kMsgKeyCarrierCorrupted, psePath);
  return 0;
}

std::int32_t CPAPI_PSEHavePassword(const char* psePath) {
  if (psePath == nullptr) return 0;
  return HasCachedPassword(WithClosingSeparator(psePath)) ? 1 : 0;
}

std::uint32_t CPAPI_CheckPrivateKeysToCertCorrespondence(const char* certificateFile, const char* psePath,
                                                         const char* keysDirectory) {
  if (psePath == nullptr || *psePath == '\0') return kNoCarrier;
  std::string keys = keysDirectory != nullptr ? keysDirectory : "";
  if (keys.empty()) {
    keys = psePath;
    if (!keys.ends_with('\\')) keys += '\\';
    keys += "keys";
  }
  const winsupport::ErrorBuffer none;
  return GuardVendorCall(none, 1u, [&] {
    // The key search needs the library started, which a caller of this check need not have done.
    OperationStart start;
    if (!start.Begin(none)) return 1u;
    return FindPrivateKeyFile(certificateFile != nullptr ? certificateFile : "", psePath, keys) ? 0u : 1u;
  });
}

}  // extern "C"
