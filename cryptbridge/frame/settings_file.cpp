/*
 * Wraps the profile functions around one settings file, whose name is converted once from the
 * caller's path into its file-system name. Reads treat a blank value as absent and clip text to a
 * limit. The Take variants read a key and then delete it, which is how the settings migration
 * drains old keys as it goes.
 */
#include "cryptbridge/frame/settings_file.h"

#include <filesystem>
#include <system_error>

#include "compat/profile.h"
#include "winsupport/path_helpers.h"
#include "winsupport/text_helpers.h"

namespace cryptbridge {

SettingsFile::SettingsFile(std::string_view path) : path_(path), fileName_(winsupport::FileSystemName(path)) {}

std::string SettingsFile::Text(std::string_view section, std::string_view key, std::string_view defaultValue,
                               std::size_t limit) const {
  std::string value = compat::GetPrivateProfileString(section, key, "", fileName_);
  if (winsupport::IsBlank(value)) return std::string(defaultValue);
  // The limit cuts only a value that was found; a default is returned at its full length.
  value.resize(std::min(value.size(), limit));
  return value;
}

int SettingsFile::Number(std::string_view section, std::string_view key, int defaultValue) const {
  return compat::GetPrivateProfileInt(section, key, defaultValue, fileName_);
}

std::string SettingsFile::TakeText(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   std::size_t limit) const {
  std::string value = Text(section, key, defaultValue, limit);
  DeleteKey(section, key);
  return value;
}

int SettingsFile::TakeNumber(std::string_view section, std::string_view key, int defaultValue) const {
  int value = Number(section, key, defaultValue);
  DeleteKey(section, key);
  return value;
}

bool SettingsFile::Write(std::string_view section, std::string_view key, std::string_view value) const {
  return compat::WritePrivateProfileString(section, key, value, fileName_);
}

void SettingsFile::DeleteKey(std::string_view section, std::string_view key) const {
  compat::DeleteProfileKey(section, key, fileName_);
}

void SettingsFile::DeleteSection(std::string_view section) const {
  compat::DeleteProfileSection(section, fileName_);
}

void SettingsFile::CopyOnce(std::string_view suffix) const {
  std::error_code ignored;
  // With copy_options::none the copy fails when the target exists. The error_code overload turns
  // that, and any other failure, into a silent no-op, so the first copy survives every later call.
  std::filesystem::copy_file(fileName_, fileName_ + std::string(suffix), std::filesystem::copy_options::none, ignored);
}

bool SettingsFile::HasSection(std::string_view section) const {
  return !compat::GetPrivateProfileSection(section, fileName_).empty();
}

}  // namespace cryptbridge
