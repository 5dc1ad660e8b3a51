/*
 * Finds one key's value by scanning the file line by line: lines are skipped until the exact
 * section header, then each key line is split at its first '=' with both sides trimmed, until the
 * next header.
 */
#include "driver/ini_direct_parse.h"

#include <fstream>

namespace Library::Ini {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsSectionHeader(std::string_view line) { return line.starts_with('[') && line.ends_with(']'); }

}  // namespace

std::string_view TrimBlanks(std::string_view line) {
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  return line;
}

std::string ReadValueDirect(const std::string& path, std::string_view section, std::string_view key,
                            std::string_view defaultValue) {
  std::ifstream in(path);
  if (!in) return std::string(defaultValue);

  const std::string header = "[" + std::string(section) + "]";
  std::string raw;
  bool inSection = false;
  while (std::getline(in, raw)) {
    std::string_view line = TrimBlanks(raw);
    if (!inSection) {
      // The trimmed line must equal "[section]" exactly, so "[ General ]" or "[general]" does not
      // open the section.
      inSection = line == header;
      continue;
    }
    if (IsSectionHeader(line)) break;  // only the first section of that name counts
    if (line.empty() || line.starts_with(';')) continue;
    // The first '=' splits, so "a=b=c" gives key "a" the value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (TrimBlanks(line.substr(0, eq)) == key) return std::string(TrimBlanks(line.substr(eq + 1)));
  }
  return std::string(defaultValue);
}

}  // namespace Library::Ini
