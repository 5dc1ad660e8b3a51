// The dispatcher settings file and the provider settings files it names.
// File names are Windows-1251 texts; an empty name reads as an empty file and
// is never written.
//
//   [CryptoProviders]            <section>=<number>: the section is loaded when the number is not 0
//   [<section>]                  Module=<provider module>  IniFile=<provider settings file>
//   [CryptoProvidersSettings]    DefaultSignCryptoProvider, DefaultCipherCryptoProvider: section names
//                                of the default providers; SignCryptoProvider, CipherCryptoProvider:
//                                those chosen for a client, in a settings file the client names
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cipherhub {

inline constexpr char kProvidersSection[] = "CryptoProviders";
inline constexpr char kModuleKey[] = "Module";
inline constexpr char kIniFileKey[] = "IniFile";
inline constexpr char kChoiceSection[] = "CryptoProvidersSettings";

// The sections that [CryptoProviders] enables, in file order. Lines starting
// with '#', '\'', '/' or ';' are comments.
std::vector<std::string> EnabledProviderSections(std::string_view settingsFile);

// The [CryptoProvidersSettings] key that holds the sign or cipher provider's
// section: the dispatcher's default, or a client's choice.
const char* ChosenProviderKey(bool cipher, bool useDefault);

std::string ReadSetting(std::string_view file, std::string_view section, std::string_view key);
bool WriteSetting(std::string_view file, std::string_view section, std::string_view key, std::string_view value);
bool DeleteSetting(std::string_view file, std::string_view section, std::string_view key);
std::vector<std::string> ReadSettingsSection(std::string_view file, std::string_view section);
bool WriteSettingsSection(std::string_view file, std::string_view section, const std::vector<std::string>& lines);

}  // namespace cipherhub
