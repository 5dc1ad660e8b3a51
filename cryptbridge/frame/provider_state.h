// The provider's process-wide state: its identity, what the settings file
// says, and what is started. One instance per loaded module; crypto contexts
// hold everything per caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cipherhub/interface/crypto_records.h"
#include "compat/dialog_host.h"

namespace cryptbridge {

inline constexpr std::int32_t kProviderId = 11;
inline constexpr std::int32_t kProviderVersion = 1;
inline constexpr std::int32_t kProviderUsageMode = 3;
inline constexpr char kProviderName[] = "SignalComMessageAndSSLPro";

// Message-PRO input and output formats.
enum DataFormat : int { kFormatUnknown = 0, kFormatAsn1 = 1, kFormatPem = 3 };

// How the certificates directory is kept: straight in Message-PRO, or in the
// provider's store until a signature needs a certificate.
enum CertificateApproach : int { kDirectLoading = 0, kSpecializedStorage = 1 };

// What has been handed to Message-PRO since the provider was initialized.
enum LoadedOnce : unsigned {
  kCertificatesDirectoryLoaded = 1,
  kCaDirectoryAdded = 2,
  kCrlDirectoryAdded = 4,
};

// The key validator of the secure channel; the caller gives its real type.
using KeyValidator = CpdHandlerFunction;

struct ProviderSettings {
  std::string cipherAlgorithm = "RUS-GAMMAR";
  std::string hashAlgorithm = "SHA1";
  std::string newKeyAlgorithm = "GOST3410-2012-512-A-ParamSet";
  int inputFormat = kFormatAsn1;
  int outputFormat = kFormatAsn1;
  int useSerialNumber = 0;
  std::string certificatesDirectory;
  std::string caDirectory;
  std::string crlDirectory;
  int checkExpiry = 1;
  int expiryWarningDays = 5;
  int certificateApproach = kDirectLoading;
  bool storageValidation = true;
  // Only an old settings layout carries these.
  std::string defaultPsePath;
  std::string privateKeysDirectory;
  std::string defaultSignCertificate;
};

struct ProviderState {
  // The font handle of provider parameter 3: a compat::DialogFont that the
  // caller keeps for as long as the provider may show dialogs.
  void* dialogFont = nullptr;
  // Windows-1251 text; relative key carrier paths are made absolute against it.
  std::string baseDirectory;
  ProviderSettings settings;
  bool settingsLoaded = false;
  int messageProStarts = 0;
  bool sslProStarted = false;
  unsigned loadedOnce = 0;
  std::vector<CpdHandlerFunction> keyHandlers;
  KeyValidator keyValidator = nullptr;
  bool passwordChangeInProgress = false;
};

// The one instance, kept until the module is unloaded (kept_objects.h).
ProviderState& Provider();

}  // namespace cryptbridge
