// What a vault entry is stored under.
#pragma once

#include <string>

namespace pwvault {

struct EntryName {
  std::string application;
  std::string setting;
  std::string iniPath;  // empty for the entry that serves every INI file of the application
};

// Application and setting compare without regard to case (Windows-1251 rules, as
// INI names do); INI paths byte for byte, in the form IniPathKey gives them.
bool SameEntry(const EntryName& a, const EntryName& b);

// The absolute, normalized form of an INI file path under which entries are kept,
// so that "./a.ini", "a.ini" and a link to it name the same file; empty stays empty.
std::string IniPathKey(const std::string& iniPath);

// "setting TAVO_DB.Password of application transrep [for /etc/x.ini]", for messages.
std::string DescribeEntry(const EntryName& name);

}  // namespace pwvault
