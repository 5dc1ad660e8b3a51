/*
 * Looks up one setting's secret in the password vault by program name, "section.key" and INI path,
 * and copies it out when found. Otherwise it records the vault's error code, extended code and
 * description for GetErrorCode and GetErrorDescription. A not-stored result is kept without
 * logging, so the caller can use the INI value instead; other errors are logged.
 */
#include "passwords_storage.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <vector>

#include "compat/paths.h"
#include "evtrace.h"
#include "pwvault.h"

namespace transrep::db {

namespace {
constexpr std::int32_t kValueBufferSize = 1024;
constexpr std::int32_t kDescriptionSize = 1025;
}  // namespace

PasswordsStorage::PasswordsStorage(const Library::Ini::CIniFile& ini, std::string section, std::string key)
    : ini_(ini), section_(std::move(section)), key_(std::move(key)) {}

bool PasswordsStorage::GetValue(std::string& value) {
  std::string setting = section_ + "." + key_;
  std::string application = compat::GetProgramBaseName();
  std::string iniPath = ini_.GetFileName();
  std::vector<char> buffer(kValueBufferSize, '\0');
  std::int32_t size = kValueBufferSize;
  int result = fn_4(application.c_str(), setting.c_str(), iniPath.c_str(), section_.c_str(), key_.c_str(),
                    buffer.data(), &size);
  // Results 1 and 2 both count as found. The size the call reports is clamped to 0..1024 before
  // copying, so the copy stays inside the buffer.
  bool found = result == 1 || result == 2;
  if (found) value.assign(buffer.data(), static_cast<size_t>(std::clamp(size, 0, kValueBufferSize)));
  OPENSSL_cleanse(buffer.data(), buffer.size());  // the secret lives on only in value
  if (found) return true;
  if (result != 0) {
    devent(0, "Unknown result from fn_4()");
    return false;
  }
  std::vector<char> description(kDescriptionSize, '\0');
  errorCode_ = fn_1(&extendedErrorCode_, description.data(), kDescriptionSize);
  // The description is terminated here, so the string built from it ends inside the buffer even
  // when all 1025 bytes are filled.
  description.back() = '\0';
  errorDescription_ = description.data();
  if (errorCode_ != ErrorNotStored) {
    devent(0, "Could not get value of setting [%s] from pwvault <ec=%d><ext_ec=%d><desc=%s>", setting.c_str(),
           errorCode_, extendedErrorCode_, errorDescription_.c_str());
  }
  return false;
}

std::int32_t PasswordsStorage::GetErrorCode(std::int32_t* extendedCode) const {
  if (extendedCode) *extendedCode = extendedErrorCode_;
  return errorCode_;
}

}  // namespace transrep::db
