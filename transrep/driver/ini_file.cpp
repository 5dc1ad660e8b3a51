/*
 * Reads and edits one INI file through the profile functions, with its full path fixed at
 * construction and long strings read again straight from the file.
 */
#include "driver/ini_file.h"

#include "compat/profile.h"
#include "driver/ini_direct_parse.h"
#include "driver/program_paths.h"

namespace Library::Ini {

CIniFile::CIniFile(std::string_view fileName) : fileName_(MakeFullPath(fileName)) {}

std::string CIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  std::string value = compat::GetPrivateProfileString(section, key, defaultValue, fileName_);
  // A value of kProfileValueMax characters or more may have been cut, so only then is the file
  // scanned directly.
  if (value.size() < compat::kProfileValueMax) return value;
  return ReadValueDirect(fileName_, section, key, defaultValue);
}

int CIniFile::ReadInt(std::string_view section, std::string_view key, int defaultValue) const {
  return compat::GetPrivateProfileInt(section, key, defaultValue, fileName_);
}

bool CIniFile::DeleteKey(std::string_view section, std::string_view key) {
  return compat::DeleteProfileKey(section, key, fileName_);
}

}  // namespace Library::Ini
