#include "entry_name.h"

#include <filesystem>
#include <system_error>

#include "compat/paths.h"
#include "compat/text1251.h"

namespace pwvault {

bool SameEntry(const EntryName& a, const EntryName& b) {
  return compat::EqualsNoCase(a.application, b.application) && compat::EqualsNoCase(a.setting, b.setting) &&
         a.iniPath == b.iniPath;
}

std::string IniPathKey(const std::string& iniPath) {
  if (iniPath.empty()) return {};
  std::error_code error;
  std::filesystem::path absolute =
      std::filesystem::absolute(compat::ToNativeSeparators(iniPath), error).lexically_normal();
  std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  // A path that cannot be resolved (a folder we may not search) is still a name worth keeping.
  return error ? absolute.string() : resolved.string();
}

std::string DescribeEntry(const EntryName& name) {
  std::string text = "setting " + name.setting + " of application " + name.application;
  if (!name.iniPath.empty()) text += " for " + name.iniPath;
  return text;
}

}  // namespace pwvault
