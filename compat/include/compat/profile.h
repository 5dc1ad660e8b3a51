// Profile (INI) file functions with the results the Windows profile API gives:
// names matched without regard to case, defaults for what is absent, values
// trimmed and unquoted, and writes that keep every other line of the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace compat {

// The longest value the reading functions hand out; longer values are cut, as
// the Windows functions cut them at their caller's buffer.
inline constexpr std::size_t kProfileValueMax = 32000;

// The value of [section] key, or defaultValue when the file, section or key is absent.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path);

// The leading decimal value (optional minus sign) of [section] key; defaultValue
// when the key is absent or its value empty.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path);

// The "key=value" lines of [section] as they stand in the file (comments and lines
// without '=' left out); empty when the file or section is absent.
std::vector<std::string> GetPrivateProfileSection(std::string_view section, const std::string& path);

// The writing functions answer false when the file cannot be written, with
// errno telling why (EACCES for a read-only file), and leave the file as it was.

// Sets [section] key to value, adding the section or key when absent.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path);

// Removes the first "key=" line of [section]. Succeeds when there is nothing to remove.
bool DeleteProfileKey(std::string_view section, std::string_view key, const std::string& path);

// Removes [section] with every line up to the next section.
bool DeleteProfileSection(std::string_view section, const std::string& path);

// Replaces the lines of [section] by the given "key=value" lines, adding the section when absent.
bool WritePrivateProfileSection(std::string_view section, const std::vector<std::string>& lines,
                                const std::string& path);

// Several changes of one file made in one replacement, so that a reader sees
// all of them or none, and a failure leaves the file as it was. The writes
// above fail, changing nothing, as this does: on a file that may not be
// written, and on one that exists but cannot be read.
class ProfileChanges {
 public:
  ProfileChanges& SetKey(std::string_view section, std::string_view key, std::string_view value);
  ProfileChanges& RemoveKey(std::string_view section, std::string_view key);
  ProfileChanges& RemoveSection(std::string_view section);

  // Applies the changes in the order they were made.
  bool ApplyTo(const std::string& path) const;

 private:
  enum class Kind { kSetKey, kRemoveKey, kRemoveSection };
  struct Change {
    Kind kind;
    std::string section;
    std::string key;
    std::string value;
  };
  std::vector<Change> changes_;
};

}  // namespace compat
