// The provider's settings file, read and written through the profile
// functions. A blank value counts as unset, as the provider has always read it.
#pragma once

#include <string>
#include <string_view>

namespace cryptbridge {

inline constexpr char kCommonAlgorithmsSection[] = "SignalComCommonSettings";
inline constexpr char kCommonSection[] = "signal_com_message_pro_common_settings";
inline constexpr char kSignSection[] = "signal_com_message_pro_sign_settings";
inline constexpr char kCipherSection[] = "signal_com_message_pro_cipher_settings";
inline constexpr char kChannelSection[] = "SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS";

class SettingsFile {
 public:
  // path: the Windows-1251 text the caller gave.
  explicit SettingsFile(std::string_view path);

  const std::string& Path() const { return path_; }

  // The value cut to limit characters, or defaultValue when absent or blank.
  std::string Text(std::string_view section, std::string_view key, std::string_view defaultValue,
                   std::size_t limit) const;
  int Number(std::string_view section, std::string_view key, int defaultValue) const;

  // Old-layout keys are deleted as soon as they are read.
  std::string TakeText(std::string_view section, std::string_view key, std::string_view defaultValue,
                       std::size_t limit) const;
  int TakeNumber(std::string_view section, std::string_view key, int defaultValue) const;

  // Writes and deletions whose failure leaves the file as it was. A write
  // answers false when it failed, errno telling why; the migration ignores
  // that and reads the settings all the same.
  bool Write(std::string_view section, std::string_view key, std::string_view value) const;
  void DeleteKey(std::string_view section, std::string_view key) const;
  void DeleteSection(std::string_view section) const;

  // A copy beside the file under the name with suffix appended; an existing copy is kept.
  void CopyOnce(std::string_view suffix) const;

  // True when the section holds at least one key.
  bool HasSection(std::string_view section) const;

 private:
  std::string path_;
  std::string fileName_;  // file-system name
};

}  // namespace cryptbridge
