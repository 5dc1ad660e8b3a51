/*
 * Reads and writes INI-style settings through the compat profile calls, turning each Windows-1251
 * file name into a file system name first. It also parses [CryptoProviders] into the list of
 * sections to load.
 */
#include "cipherhub/registry/settings_file.h"

#include <cstdlib>

#include "compat/profile.h"
#include "winsupport/path_helpers.h"

namespace cipherhub {
namespace {

// Strips spaces and tabs at both ends: "  Prov1\t" becomes "Prov1", and a blank text becomes
// empty.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<std::string> EnabledProviderSections(std::string_view settingsFile) {
  std::vector<std::string> sections;
  for (const std::string& line : ReadSettingsSection(settingsFile, kProvidersSection)) {
    if (line.empty() || std::string_view("#'/;").find(line[0]) != std::string_view::npos) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // strtol reads the value after '=': "Prov1=1" and "Prov1= 2" enable the section, while
    // "Prov1=0", "Prov1=" and "Prov1=on" do not, since each of them parses as 0.
    if (std::strtol(line.c_str() + equals + 1, nullptr, 10) == 0) continue;
    // Only the name is trimmed: " Prov1 =1" yields "Prov1".
    sections.emplace_back(Trim(std::string_view(line).substr(0, equals)));
  }
  return sections;
}

const char* ChosenProviderKey(bool cipher, bool useDefault) {
  if (useDefault) return cipher ? "DefaultCipherCryptoProvider" : "DefaultSignCryptoProvider";
  return cipher ? "CipherCryptoProvider" : "SignCryptoProvider";
}

std::string ReadSetting(std::string_view file, std::string_view section, std::string_view key) {
  // An empty file name returns an empty value without calling the profile functions; the write and
  // delete calls return false in the same way.
  if (file.empty()) return {};
  return compat::GetPrivateProfileString(section, key, "", winsupport::FileSystemName(file));
}

bool WriteSetting(std::string_view file, std::string_view section, std::string_view key, std::string_view value) {
  return !file.empty() && compat::WritePrivateProfileString(section, key, value, winsupport::FileSystemName(file));
}

bool DeleteSetting(std::string_view file, std::string_view section, std::string_view key) {
  return !file.empty() && compat::DeleteProfileKey(section, key, winsupport::FileSystemName(file));
}

std::vector<std::string> ReadSettingsSection(std::string_view file, std::string_view section) {
  if (file.empty()) return {};
  return compat::GetPrivateProfileSection(section, winsupport::FileSystemName(file));
}

bool WriteSettingsSection(std::string_view file, std::string_view section, const std::vector<std::string>& lines) {
  return !file.empty() && compat::WritePrivateProfileSection(section, lines, winsupport::FileSystemName(file));
}

}  // namespace cipherhub
