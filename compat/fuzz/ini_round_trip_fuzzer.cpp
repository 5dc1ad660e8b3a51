// The profile functions on a file of any bytes, with any names and values:
// what is written reads back the same, an edit changes only the lines it must,
// and no temporary file is left beside the file.
//
// Input: the edit (0 set a key, 1 remove a key, 2 remove a section, 3 replace a
// section by the value's lines, each of them an entry), the section, the key
// and the value, each ended by a zero byte; then the file's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "compat/profile.h"
#include "fuzz_input.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAbsent = "\x01<absent>";
constexpr std::string_view kAbsentToo = "\x02<absent>";

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "ini fuzzer: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "ini-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a folder");
    return fs::path(pattern);
  }();
  return folder;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's lines without their line ends and carriage returns: a carriage
// return that ends the file becomes part of a line end once a line follows it.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    while (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return lines;
}

// How many lines an edit took out and put in, outside the lines both texts
// begin and end with.
struct Change {
  std::size_t removed;
  std::size_t added;
};

Change ChangeBetween(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  return {before.size() - prefix - suffix, after.size() - prefix - suffix};
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool Trimmed(std::string_view text) { return text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back())); }

// Names and values that a line of the file can hold so that they read back as
// they were given; the profile functions take no others from their callers.
bool IsPlainSection(std::string_view section) {
  return Trimmed(section) && section.find_first_of("]\n\r") == std::string_view::npos;
}

bool IsPlainKey(std::string_view key) {
  return !key.empty() && Trimmed(key) && key.find_first_of("=\n\r") == std::string_view::npos && key[0] != ';' &&
         key[0] != '[';
}

bool IsPlainValue(std::string_view value) {
  const bool quoted = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
  return Trimmed(value) && !quoted && value.find('\n') == std::string_view::npos &&
         value.size() <= compat::kProfileValueMax;
}

std::vector<std::string> EntriesOf(std::string_view value) {
  std::vector<std::string> entries;
  for (const std::string& line : LinesOf(value)) entries.push_back(line);
  return entries;
}

bool ArePlainEntries(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos || !IsPlainKey(entry.substr(0, eq)) || !Trimmed(entry) ||
        entry.find('\r') != std::string::npos) {
      return false;
    }
  }
  return true;
}

void CheckNothingBeside(const std::string& path) {
  for (const fs::directory_entry& entry : fs::directory_iterator(Folder())) {
    if (entry.path() != path) Fail("a file was left beside the INI file", entry.path().filename().string());
  }
}

void SetKey(const std::string& path, std::string_view section, std::string_view key, std::string_view value) {
  const std::vector<std::string> before = LinesOf(ReadAll(path));
  if (!compat::WritePrivateProfileString(section, key, value, path)) Fail("setting a key failed");
  if (!IsPlainSection(section) || !IsPlainKey(key) || !IsPlainValue(value)) return;
  if (compat::GetPrivateProfileString(section, key, kAbsent, path) != value) Fail("the value set reads back otherwise");
  const Change change = ChangeBetween(before, LinesOf(ReadAll(path)));
  if (change.removed > 1 || change.added > 2) Fail("setting a key changed other lines");
}

void RemoveKey(const std::string& path, std::string_view section, std::string_view key) {
  const std::string before = ReadAll(path);
  // A stored value may be either default, never both.
  const bool present = compat::GetPrivateProfileString(section, key, kAbsent, path) != kAbsent ||
                       compat::GetPrivateProfileString(section, key, kAbsentToo, path) != kAbsentToo;
  if (!compat::DeleteProfileKey(section, key, path)) Fail("removing a key failed");
  const std::string after = ReadAll(path);
  if (!present) {
    if (after != before) Fail("removing an absent key changed the file");
    return;
  }
  const Change change = ChangeBetween(LinesOf(before), LinesOf(after));
  if (change.removed != 1 || change.added != 0) Fail("removing a key changed other lines");
}

void RemoveSection(const std::string& path, std::string_view section) {
  const std::string before = ReadAll(path);
  if (!compat::DeleteProfileSection(section, path)) Fail("removing a section failed");
  const Change change = ChangeBetween(LinesOf(before), LinesOf(ReadAll(path)));
  if (change.added != 0) Fail("removing a section added lines");
}

void ReplaceSection(const std::string& path, std::string_view section, std::string_view value) {
  const std::vector<std::string> entries = EntriesOf(value);
  if (!compat::WritePrivateProfileSection(section, entries, path)) Fail("replacing a section failed");
  if (!IsPlainSection(section) || !ArePlainEntries(entries)) return;
  if (compat::GetPrivateProfileSection(section, path) != entries) Fail("the section reads back otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts = fuzzinput::SplitParts(data, size, 5);
  const std::string_view edit = parts[0], section = parts[1], key = parts[2], value = parts[3], file = parts[4];
  const std::string path = (Folder() / "fuzz.ini").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));

  // Reading takes any file.
  compat::GetPrivateProfileString(section, key, "", path);
  compat::GetPrivateProfileInt(section, key, 0, path);
  compat::GetPrivateProfileSection(section, path);

  switch (edit.empty() ? '0' : edit[0]) {
    case '1':
      RemoveKey(path, section, key);
      break;
    case '2':
      RemoveSection(path, section);
      break;
    case '3':
      ReplaceSection(path, section, value);
      break;
    default:
      SetKey(path, section, key, value);
  }
  CheckNothingBeside(path);
  return 0;
}
