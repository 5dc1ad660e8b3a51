// Reads one setting's secret from the password vault; the INI file's own
// value serves only when the vault holds nothing for the setting.
#pragma once

#include <cstdint>
#include <string>

#include "driver/ini_file.h"

namespace transrep::db {

class PasswordsStorage {
 public:
  // The vault's code for "no value stored for this setting".
  static constexpr std::int32_t ErrorNotStored = 8;

  PasswordsStorage(const Library::Ini::CIniFile& ini, std::string section, std::string key);
  virtual ~PasswordsStorage() = default;

  // True with value replaced by the vault's value; false leaves value as it was.
  bool GetValue(std::string& value);
  std::int32_t GetErrorCode(std::int32_t* extendedCode = nullptr) const;
  std::string GetErrorDescription() const { return errorDescription_; }

 private:
  const Library::Ini::CIniFile& ini_;
  std::string section_;
  std::string key_;
  std::string errorDescription_;
  std::int32_t errorCode_ = 0;
  std::int32_t extendedErrorCode_ = 0;
};

}  // namespace transrep::db
