/*
 * Fills ChannelParameters from the source that initKind names: keys of the settings file's channel
 * section, a ChannelParams record read directly, or the record a parameter callback returns.
 * Record fields are fixed arrays read with a length bound, and the record's version decides how
 * many of them count. MakeChannelPathsAbsolute then rewrites every path but leaves empty ones
 * empty and the password alone.
 */
#include "cryptbridge/channel/channel_parameters.h"

#include <cstring>

#include "cryptbridge/channel/channel_api.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/settings_file.h"
#include "cryptbridge/resources/message_ids.h"

namespace cryptbridge {
namespace {

constexpr std::size_t kPasswordLimit = 1023;

// strnlen keeps a field without a terminator within its array; for example, with limit 4 the bytes
// "abcdef" give "abcd".
std::string Field(const char* field, std::size_t limit) { return std::string(field, strnlen(field, limit)); }

bool ReadFromSettings(const ParameterSource& source, winsupport::Language language,
                      const winsupport::ErrorBuffer& err, ChannelParameters& p) {
  // A null settings file name is read as an empty one.
  const SettingsFile file(source.settingsFile != nullptr ? source.settingsFile : "");
  const auto text = [&file](const char* key) { return file.Text(kChannelSection, key, "", kPathLimit); };
  p.psePath = text("PSE_PATH");
  p.trustedCaDirectory = text("TRUSTED_CA_CERTS_DIR");
  p.untrustedCaDirectory = text("UNTRUSTED_CA_CERTS_DIR");
  p.crlDirectory = text("CRL_FILES_DIR");
  p.certificateFile = text("CIPHER_CERT_FILE_NAME");
  p.keyFile = text("CIPHER_KEY_FILE_NAME");
  p.trustedCaFile = text("TRUSTED_CA_CERT_FILE_NAME");
  p.untrustedCaFile = text("UNTRUSTED_CA_CERT_FILE_NAME");
  p.crlFile = text("CRL_FILE_NAME");
  // Only these are required: trust material as a folder or a file, and the certificate file; the
  // settings file never supplies a password, so passwords then come from the prompts.
  if (p.trustedCaDirectory.empty() && p.trustedCaFile.empty()) {
    WriteMessageIn(err, language, kMsgTrustedCaDirectoryUndefined);
    return false;
  }
  if (p.certificateFile.empty()) {
    WriteMessageIn(err, language, kMsgCipherCertificateFileNotSet);
    return false;
  }
  return true;
}

// False for a record of a version above maxVersion, or none at all.
bool ReadRecord(const void* record, std::int32_t maxVersion, ChannelParameters& p) {
  const auto* params = static_cast<const ChannelParams*>(record);
  // Example: a version 2 record read with maxVersion 3 yields the six version 1 paths and the
  // three CA and CRL files, with no password; a version 4 record is refused.
  if (params == nullptr || params->version < kChannelParamsVersion1 || params->version > maxVersion) return false;
  p.psePath = Field(params->psePath, kPathLimit);
  p.trustedCaDirectory = Field(params->trustedCaDirectory, kPathLimit);
  p.untrustedCaDirectory = Field(params->untrustedCaDirectory, kPathLimit);
  p.crlDirectory = Field(params->crlDirectory, kPathLimit);
  p.certificateFile = Field(params->certificateFile, kPathLimit);
  p.keyFile = Field(params->privateKeyFile, kPathLimit);
  if (params->version >= kChannelParamsVersion2) {
    p.trustedCaFile = Field(params->trustedCaFile, kPathLimit);
    p.untrustedCaFile = Field(params->untrustedCaFile, kPathLimit);
    p.crlFile = Field(params->crlFile, kPathLimit);
  }
  if (params->version >= kChannelParamsVersion3) p.psePassword = Field(params->psePassword, kPasswordLimit);
  return true;
}

// The callback hands back a record of version 1 or 2 through its out pointer.
bool ReadThroughCallback(const ParameterSource& source, winsupport::Language language,
                         const winsupport::ErrorBuffer& err, ChannelParameters& p) {
  void* record = nullptr;
  std::int32_t recordSize = 0;
  if (!CallParameterCallback(source, language, err, &record, &recordSize)) return false;
  // Capped at version 2, so a callback cannot hand over a password, and a version 3 record from it
  // is refused.
  if (ReadRecord(record, kChannelParamsVersion2, p)) return true;
  WriteMessageIn(err, language, kMsgWrongCallbackOutputParameters);
  return false;
}

void MakeAbsolute(std::string& path, std::string_view baseDirectory) {
  // Empty stays empty, so an unset path is still recognized as unset.
  if (!path.empty()) path = AbsoluteCarrierPath(path, baseDirectory);
}

}  // namespace

ChannelParameters::~ChannelParameters() { WipeText(psePassword); }

bool ReadChannelParameters(const ParameterSource& source, winsupport::Language language,
                           const winsupport::ErrorBuffer& err, ChannelParameters& parameters) {
  switch (source.initKind) {
    case kInitFromSettings:
      return ReadFromSettings(source, language, err, parameters);
    case kInitFromRecord:
      if (ReadRecord(source.record, kChannelParamsVersion3, parameters)) return true;
      WriteMessageIn(err, language, kMsgWrongCipherContextParameters);
      return false;
    case kInitFromCallback:
      return ReadThroughCallback(source, language, err, parameters);
    default:
      // The unknown kind is shown in the message as a number.
      WriteMessageIn(err, language, kMsgContextInitModeNotSupported, static_cast<long>(source.initKind));
      return false;
  }
}

void MakeChannelPathsAbsolute(ChannelParameters& p, std::string_view baseDirectory) {
  for (std::string* path : {&p.psePath, &p.trustedCaDirectory, &p.untrustedCaDirectory, &p.crlDirectory,
                            &p.certificateFile, &p.keyFile, &p.trustedCaFile, &p.untrustedCaFile, &p.crlFile}) {
    MakeAbsolute(*path, baseDirectory);
  }
  // The closing separator lets FindPrivateKey append "keys" directly.
  if (!p.psePath.empty()) p.psePath = WithClosingSeparator(p.psePath);
}

}  // namespace cryptbridge
