/*
 * Reads the provider settings and moves keys of an older layout into the current sections.
 * MigrateAndLoadSettings fixes the order: algorithm names, key carrier paths, common formats and
 * directories, certificate checks, then the old cipher and sign sections. Each mover reads an old
 * key with TakeText, which deletes it as it is read. It writes any value worth keeping under the
 * current key before the old section is dropped. ProviderSettings is filled along the way.
 */
#include "cryptbridge/frame/settings_load.h"

#include <string>

#include "compat/text1251.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "winsupport/text_helpers.h"

namespace cryptbridge {
namespace {

// The cap for algorithm names, format names and other values that are not paths.
constexpr std::size_t kAlgorithmLimit = 511;
constexpr char kKeyCarrierSection[] = "key carrier settings";
constexpr char kOldCommonSection[] = "common settings";
constexpr char kOldCipherSection[] = "chiper settings";
constexpr char kOldSignSection[] = "sign settings";
// A value no settings file holds: tells an absent usage_mode from any written one.
constexpr char kAbsentMark[] = "@@@###$@@@###";

const char* DataFormatName(int format) {
  switch (format) {
    case kFormatAsn1: return "FORMAT_ASN1";
    case kFormatPem: return "FORMAT_PEM";
    default: return "";
  }
}

void MoveKeyCarrierSettings(const SettingsFile& file, ProviderSettings& settings, std::string_view baseDirectory) {
  // The copy keeps the file as the old layout wrote it, so it is taken before the first key goes.
  if (file.Text(kKeyCarrierSection, "usage_mode", kAbsentMark, kPathLimit) != kAbsentMark) file.CopyOnce(".sav");
  // The key is deleted unread, whatever its value.
  file.DeleteKey(kKeyCarrierSection, "usage_mode");
  std::string psePath = file.TakeText(kKeyCarrierSection, "pse_path", "", kPathLimit);
  if (!psePath.empty()) psePath = WithClosingSeparator(AbsoluteCarrierPath(psePath, baseDirectory));
  settings.defaultPsePath = psePath;

  std::string keysPath = file.TakeText(kKeyCarrierSection, "pse_private_keys_path", "", kPathLimit);
  if (!keysPath.empty()) {
    // The file keeps the path exactly as written, but the settings get the absolute form. Unlike
    // pse_path, no closing separator is added.
    file.Write(kCommonSection, "pse_private_keys_path", keysPath);
    keysPath = AbsoluteCarrierPath(keysPath, baseDirectory);
  }
  settings.privateKeysDirectory = keysPath;
  // Dropping the section also removes any other key it still held.
  file.DeleteSection(kKeyCarrierSection);
}

// An old format name wins when it names a format; the result is written back
// under the current key.
int MoveDataFormat(const SettingsFile& file, std::string_view key) {
  // An old "format_pem" gives 3 and wins. An absent old key reads as "FORMAT_UNKNOWN", which gives
  // 0, so the current key is consulted.
  int format = ParseDataFormat(file.TakeText(kOldCommonSection, key, "FORMAT_UNKNOWN", kAlgorithmLimit));
  // A current value such as "XML" gives 0, and an empty name is then written back. Text reads that
  // as blank, so the next pass falls to "FORMAT_ASN1".
  if (format == kFormatUnknown) format = ParseDataFormat(file.Text(kCommonSection, key, "FORMAT_ASN1", kAlgorithmLimit));
  file.Write(kCommonSection, key, DataFormatName(format));
  return format;
}

// The old value moves verbatim, not made absolute, and may change key, as crl_path becomes
// CRLs_path.
std::string MoveDirectory(const SettingsFile& file, std::string_view oldKey, std::string_view newKey) {
  std::string directory = file.TakeText(kOldCommonSection, oldKey, "", kPathLimit);
  if (!directory.empty()) {
    file.Write(kCommonSection, newKey, directory);
    return directory;
  }
  return file.Text(kCommonSection, newKey, "", kPathLimit);
}

void MoveCommonSettings(const SettingsFile& file, ProviderSettings& settings) {
  file.DeleteKey(kOldCommonSection, "show_diagnostics");
  constexpr char kSerialKey[] = "use_certificate_serial_number_instead_of_subject";
  // This is checked before TakeNumber below deletes the old key.
  const bool oldSerialSet = !file.Text(kOldCommonSection, kSerialKey, "", kAlgorithmLimit).empty();
  // A value in the current section wins, and the old value serves only as its default. Old 1 with
  // no current key gives 1, which is then written back.
  settings.useSerialNumber = file.Number(kCommonSection, kSerialKey, file.TakeNumber(kOldCommonSection, kSerialKey, 0));
  // The old section goes below: what it said must outlive it.
  if (oldSerialSet) file.Write(kCommonSection, kSerialKey, std::to_string(settings.useSerialNumber));
  settings.inputFormat = MoveDataFormat(file, "input_data_format");
  settings.outputFormat = MoveDataFormat(file, "output_data_format");
  settings.certificatesDirectory = MoveDirectory(file, "certificates_path", "certificates_path");
  settings.crlDirectory = MoveDirectory(file, "crl_path", "CRLs_path");
  settings.caDirectory = MoveDirectory(file, "ca_path", "CAs_path");
  file.DeleteSection(kOldCommonSection);
}

void ReadCertificateSettings(const SettingsFile& file, ProviderSettings& settings, bool keepApproach) {
  settings.checkExpiry = file.Number(kCommonSection, "check_certs_expiry", 1);
  const int days = file.Number(kCommonSection, "n_days_to_check_certs_expiry", 5);
  // Values outside 3 to 30, such as 2 or 31, become 5.
  settings.expiryWarningDays = days >= 3 && days <= 30 ? days : 5;
  // An absent key gives kSpecializedStorage, not the member default of kDirectLoading. Values
  // other than 0 and 1 leave the field unchanged.
  const int approach = file.Number(kCommonSection, "cert_operation_approach", kSpecializedStorage);
  if (!keepApproach && (approach == kDirectLoading || approach == kSpecializedStorage)) {
    settings.certificateApproach = approach;
  }
  // Any nonzero value turns validation on.
  settings.storageValidation = file.Number(kCommonSection, "cert_storage_validation", 1) != 0;
}

void MoveSignSettings(const SettingsFile& file, ProviderSettings& settings) {
  // Read only to be removed: nothing uses them any more.
  file.TakeText(kOldSignSection, "hash_algorithm", "SHA1", kAlgorithmLimit);
  // Both old sign values are thrown away; only the certificate file name moves, renamed
  // sign_cert_file_name.
  file.TakeNumber(kOldSignSection, "init_sign_context", 1);
  settings.defaultSignCertificate = file.TakeText(kOldSignSection, "sign_certificate_file", "", kPathLimit);
  if (!settings.defaultSignCertificate.empty()) {
    file.Write(kSignSection, "sign_cert_file_name", settings.defaultSignCertificate);
  }
  file.DeleteSection(kOldSignSection);
}

}  // namespace

int ParseDataFormat(std::string_view name) {
  if (compat::EqualsNoCase(name, "FORMAT_ASN1")) return kFormatAsn1;
  if (compat::EqualsNoCase(name, "FORMAT_PEM")) return kFormatPem;
  return kFormatUnknown;
}

void ReadAlgorithmSettings(const SettingsFile& file, ProviderSettings& settings, bool emptyDefaults) {
  // A fresh ProviderSettings supplies the defaults, so they always match the member initializers.
  const ProviderSettings builtIn;
  auto read = [&](std::string_view key, const std::string& defaultValue) {
    return file.Text(kCommonAlgorithmsSection, key, emptyDefaults ? std::string() : defaultValue, kAlgorithmLimit);
  };
  settings.cipherAlgorithm = read("DefaultSymmetricCipherAlgorithm", builtIn.cipherAlgorithm);
  settings.hashAlgorithm = read("DefaultHashAlgorithm", builtIn.hashAlgorithm);
  settings.newKeyAlgorithm = read("DefaultNewKeyAlgorithm", builtIn.newKeyAlgorithm);
}

void MigrateAndLoadSettings(const SettingsFile& file, ProviderSettings& settings, std::string_view baseDirectory,
                            bool keepApproach) {
  // CPAPI_InitializeLib has already read these names with built-ins. Here absent keys overwrite
  // them with empty names.
  ReadAlgorithmSettings(file, settings, true);
  MoveKeyCarrierSettings(file, settings, baseDirectory);
  MoveCommonSettings(file, settings);
  ReadCertificateSettings(file, settings, keepApproach);
  // The old cipher section is deleted unread.
  file.DeleteSection(kOldCipherSection);
  MoveSignSettings(file, settings);
}

}  // namespace cryptbridge
