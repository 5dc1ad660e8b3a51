/*
 * Gathers the key carrier path, CA, CRL, key and certificate file names and the passwords for a
 * Message-PRO context from the source the init kind selects: the settings file, a caller's
 * parameter record, or a parameter callback followed by that record. ReadContextParameters
 * dispatches on the kind. The settings reader picks its section and keys by usage mode, and the
 * record reader checks the tag before it copies bounded fields. Any failure leaves a message in
 * the caller's language in the error buffer, and the parameters object wipes its passwords when it
 * is destroyed.
 */
#include "cryptbridge/contexts/context_parameters.h"

#include <cstring>

#include "cryptbridge/contexts/context_records.h"
#include "cryptbridge/frame/code_address.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/settings_file.h"
#include "cryptbridge/resources/message_ids.h"

namespace cryptbridge {
namespace {

// At most 1023 characters are read, one fewer than the record's 1024-byte password field, so an
// unterminated field is never read past its end.
constexpr std::size_t kPasswordLimit = 1023;
// Password modes: 1 takes the password from the settings file, any other leaves it to the prompts.
constexpr int kPasswordFromFile = 1;

// strnlen stops at the first zero or at limit, so a field with no terminator still yields at most
// limit characters.
std::string Field(const char* field, std::size_t limit) { return std::string(field, strnlen(field, limit)); }

bool IsSigningUsage(std::int32_t usage) { return usage == kUsageSign || usage == kUsageCheck; }

// A missing mode key counts as 2, so unless the file sets the mode to 1 the password is empty and
// left to the prompts.
std::string Password(const SettingsFile& file, const char* section, const char* modeKey, const char* key) {
  return file.Number(section, modeKey, 2) == kPasswordFromFile ? file.Text(section, key, "", kPasswordLimit) : "";
}

// Modes 1 and 2 read the sign section and every other mode reads the cipher section. Mode 1 adds
// the sign certificate, key and key password. Modes other than 1 and 2 add the cipher certificate,
// and mode 5 also adds the cipher key and key password. The carrier password is read only for
// modes 1 and 5, always from the sign section.
void ReadFromSettings(const ParameterSource& source, ContextParameters& p) {
  // A null settings file name becomes an empty one.
  const SettingsFile file(source.settingsFile != nullptr ? source.settingsFile : "");
  const char* section = IsSigningUsage(source.usageMode) ? kSignSection : kCipherSection;
  p.psePath = file.Text(section, "pse_path", "", kPathLimit);
  p.caFile = file.Text(section, "CA_cert_file_name", "", kPathLimit);
  p.crlFile = file.Text(section, "CRL_file_name", "", kPathLimit);
  if (source.usageMode == kUsageSign) {
    p.certificateFile = file.Text(section, "sign_cert_file_name", "", kPathLimit);
    p.keyFile = file.Text(section, "sign_key_file_name", "", kPathLimit);
    p.keyPassword = Password(file, section, "get_key_password_mode", "key_password");
  } else if (!IsSigningUsage(source.usageMode)) {
    p.certificateFile = file.Text(section, "cipher_cert_file_name", "", kPathLimit);
  }
  if (source.usageMode == kUsageDecrypt) {
    p.keyFile = file.Text(section, "cipher_key_file_name", "", kPathLimit);
    p.keyPassword = Password(file, section, "get_key_password_mode", "key_password");
  }
  if (source.usageMode == kUsageSign || source.usageMode == kUsageDecrypt) {
    p.psePassword = Password(file, kSignSection, "pse_get_password_mode", "pse_password");
  }
}

bool ReadRecord(const void* record, ContextParameters& p) {
  const auto* params = static_cast<const MessageContextParams*>(record);
  if (params == nullptr) return false;
  const std::int32_t tag = params->tag;
  // A null record or any other tag is refused before a field is read.
  if (tag != kContextParamsTag && tag != kContextParamsWithPasswordTag && tag != kContextParamsExtendedTag) return false;
  p.psePath = Field(params->psePath, kPathLimit);
  p.caFile = Field(params->caCertificateFile, kPathLimit);
  p.crlFile = Field(params->crlFile, kPathLimit);
  p.keyFile = Field(params->privateKeyFile, kPathLimit);
  p.certificateFile = Field(params->certificateFile, kPathLimit);
  // Tag 1 is the short record without a password, so only the two longer tags fill keyPassword.
  if (tag != kContextParamsTag) p.keyPassword = Field(params->keyPassword, kPasswordLimit);
  return true;
}

bool ReadThroughCallback(const ParameterSource& source, winsupport::Language language,
                         const winsupport::ErrorBuffer& err, ContextParameters& p) {
  void* outPointer = nullptr;
  std::int32_t outValue = 0;
  if (!CallParameterCallback(source, language, err, &outPointer, &outValue)) return false;
  // The record is read for every usage: an encryption or decryption context
  // with nothing read could never be made, having no certificate.
  if (ReadRecord(source.record, p)) return true;
  WriteMessageIn(err, language, kMsgWrongCallbackOutputParameters);
  return false;
}

}  // namespace

bool CallParameterCallback(const ParameterSource& source, winsupport::Language language,
                           const winsupport::ErrorBuffer& err, void** out, std::int32_t* outSize) {
  // The address is checked before the cast, so a pointer that is not code is never called.
  if (!IsCodeAddress(source.callback)) {
    WriteMessageIn(err, language, kMsgWrongCallbackAddress);
    return false;
  }
  const auto callback = reinterpret_cast<ContextCallback>(source.callback);
  if (callback(source.provider, source.callbackArgument, nullptr, 0, out, outSize, err.text, err.length) != 0) {
    return true;
  }
  // The callback's own reason stands; without one the refusal still needs its message.
  if (err.text != nullptr && err.length > 0 && err.text[0] == '\0') {
    WriteMessageIn(err, language, kMsgWrongCallbackOutputParameters);
  }
  return false;
}

ContextParameters::~ContextParameters() {
  WipeText(keyPassword);
  WipeText(psePassword);
}

bool ReadContextParameters(const ParameterSource& source, winsupport::Language language,
                           const winsupport::ErrorBuffer& err, ContextParameters& parameters) {
  switch (source.initKind) {
    case kInitFromSettings:
      ReadFromSettings(source, parameters);
      return true;
    case kInitFromRecord:
      if (ReadRecord(source.record, parameters)) return true;
      WriteMessageIn(err, language, kMsgWrongCipherContextParameters);
      return false;
    case kInitFromCallback:
      return ReadThroughCallback(source, language, err, parameters);
    default:
      // The unsupported kind's number is put into the message.
      WriteMessageIn(err, language, kMsgContextInitModeNotSupported, static_cast<long>(source.initKind));
      return false;
  }
}

}  // namespace cryptbridge
