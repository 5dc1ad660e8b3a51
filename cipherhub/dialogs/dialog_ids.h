// The management dialogs' templates and their controls.
#pragma once

namespace cipherhub {

// The provider list.
inline constexpr int kProviderListDialog = 1000;
// Select and Close carry the standard OK and Cancel command ids 1 and 2. The list dialog ends with
// 1 from Select only when a live provider is selected, and with 0 from Close.
inline constexpr int kSelectButton = 1;
inline constexpr int kCloseButton = 2;
// Each item of this list carries an entry's address as its data, which is looked up among the
// registered entries.
inline constexpr int kProviderList = 1002;
inline constexpr int kAddButton = 1003;
inline constexpr int kRemoveButton = 1004;
inline constexpr int kConfigureButton = 1005;
inline constexpr int kDescriptionText = 1007;
inline constexpr int kCreateKeyButton = 1016;
inline constexpr int kInstallCertificateButton = 1017;

// Adding a provider.
inline constexpr int kAddProviderDialog = 1001;
// The add dialog's edits take the provider name, section name, module and settings file, and each
// file edit has its own browse button.
inline constexpr int kProviderNameEdit = 1008;
inline constexpr int kSectionNameEdit = 1009;
inline constexpr int kModuleEdit = 1010;
inline constexpr int kModuleBrowseButton = 1011;
inline constexpr int kSettingsFileEdit = 1012;
inline constexpr int kSettingsFileBrowseButton = 1013;

// Installing a certificate.
inline constexpr int kInstallCertificateDialog = 105;
// These three radios pick among the key storage kinds of a CertificateRequest.
inline constexpr int kJaCartaRadio = 1018;
inline constexpr int kETokenRadio = 1019;
inline constexpr int kStandardStorageRadio = 1020;
inline constexpr int kCertificateFileEdit = 1021;
inline constexpr int kCertificateBrowseButton = 1022;

}  // namespace cipherhub
