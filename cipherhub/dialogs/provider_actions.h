// What the list dialog asks of a provider through its own functions:
// its settings dialog, a new key pair, a certificate installation. Each does
// nothing for a provider without the function, and runs without the registry
// mutex, keeping the entry (and so its module) alive while the provider works.
#pragma once

#include <cstdint>
#include <string>

#include "cipherhub/registry/registry.h"
#include "compat/dialog_host.h"

namespace cipherhub {

// The key storage kinds a certificate installation names.
inline constexpr std::int32_t kETokenStorage = 1;
inline constexpr std::int32_t kJaCartaStorage = 2;
inline constexpr std::int32_t kStandardKeyStorage = 3;

// The longest certificate file name handed to a provider (a MAX_PATH buffer).
inline constexpr std::size_t kCertificateFileMax = 259;

struct CertificateRequest {
  std::int32_t keyStorageKind = kStandardKeyStorage;
  // At most kCertificateFileMax characters; the provider may choose and return one.
  std::string certificateFile;
};

// CPAPI_ConfigCryptoProvider on the entry's settings file, owned by the dialog; its result does not matter.
void ConfigureProvider(compat::WindowHandle owner, const EntryPtr& entry);

// CPAPI_GenerateNewKey; the provider's error text, if it wrote one, in a message box.
void CreateKey(compat::WindowHandle owner, const EntryPtr& entry);

// The size of the error buffer a certificate installation gives the provider.
enum class InstallErrorBuffer : std::int32_t { kListDialog = 1024, kCertificateDialog = 256 };

// CPAPI_InstallCertificate with the request, and a message box that tells the
// user how it went (none for a failure without a text). True when installed.
bool InstallCertificate(compat::WindowHandle owner, const EntryPtr& entry, CertificateRequest& request,
                        InstallErrorBuffer errorBuffer);

}  // namespace cipherhub
