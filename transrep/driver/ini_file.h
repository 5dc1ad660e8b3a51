// One INI file of the program: strings and integers with defaults, key removal.
// Nothing is cached; every call reads the file again.
#pragma once

#include <string>
#include <string_view>

namespace Library::Ini {

class CIniFile {
 public:
  // fileName is Windows-1251 text; a relative name is taken from the program's folder.
  explicit CIniFile(std::string_view fileName);
  virtual ~CIniFile() = default;

  // Section and key are matched without regard to case. A value the profile
  // functions had to cut is read again straight from the file, where section
  // and key must match exactly.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

  // The value's leading decimal digits (optional minus sign), or defaultValue when the key is absent.
  int ReadInt(std::string_view section, std::string_view key, int defaultValue) const;

  // Removes the key's line; false when the file cannot be written.
  bool DeleteKey(std::string_view section, std::string_view key);

  // The full file-system name of the file.
  std::string GetFileName() const { return fileName_; }

 private:
  std::string fileName_;
};

}  // namespace Library::Ini
