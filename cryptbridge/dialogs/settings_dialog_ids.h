// Template and control ids of the provider's settings dialogs: the main
// dialog with its digital signature (Message-PRO) and encryption (SSL-PRO)
// groups, and one advanced dialog for each group.
#pragma once

namespace cryptbridge {

inline constexpr int kSettingsDialog = 2018;
inline constexpr int kChannelAdvancedDialog = 5000;
inline constexpr int kSignatureAdvancedDialog = 5001;

// The main dialog.
inline constexpr int kDsCarrierEdit = 2001;
inline constexpr int kDsCarrierBrowse = 2002;
inline constexpr int kDsCaEdit = 2003;
inline constexpr int kDsCaBrowse = 2004;
inline constexpr int kDsCertificateEdit = 2007;
inline constexpr int kDsCertificateChoose = 2008;
inline constexpr int kDsAdvanced = 2017;
inline constexpr int kChannelCarrierEdit = 1001;
inline constexpr int kChannelCarrierBrowse = 1002;
inline constexpr int kChannelCaEdit = 1003;
inline constexpr int kChannelCaBrowse = 1004;
inline constexpr int kChannelCertificateEdit = 1007;
inline constexpr int kChannelCertificateChoose = 1008;
inline constexpr int kCopyDsSettings = 1009;
inline constexpr int kChannelAdvanced = 1013;

// The encryption group's advanced dialog.
inline constexpr int kIntermediateCaEdit = 1011;
inline constexpr int kIntermediateCaBrowse = 1012;
inline constexpr int kChannelCrlEdit = 1005;
inline constexpr int kChannelCrlBrowse = 1006;
inline constexpr int kChannelKeyEdit = 1009;
inline constexpr int kChannelKeyChoose = 1010;
inline constexpr int kCopyDsKeySettings = 1013;

// The digital signature group's advanced dialog.
inline constexpr int kDsCrlEdit = 2005;
inline constexpr int kDsCrlBrowse = 2006;
inline constexpr int kDsKeyEdit = 2009;
inline constexpr int kDsKeyChoose = 2010;

}  // namespace cryptbridge
