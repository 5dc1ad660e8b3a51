// An INI file held as its lines, so that an edit changes only the lines it
// must and writes every other line back as it was, its line end included.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace compat {

struct IniRange {
  size_t header;  // index of the "[section]" line
  size_t end;     // one past the section's last line
};

class IniDocument {
 public:
  // Reads the file; an absent or unreadable file gives an empty document.
  static IniDocument Load(const std::string& path);
  // Reads the file that an edit will replace: an absent file gives an empty
  // document, one that exists but cannot be read nothing.
  static std::optional<IniDocument> LoadForEdit(const std::string& path);
  static IniDocument Parse(std::string_view bytes);

  std::string Serialize() const;

  std::optional<IniRange> FindSection(std::string_view section) const;
  // Index of the first line of the range whose key matches, if any.
  std::optional<size_t> FindKey(const IniRange& range, std::string_view key) const;
  // The value of a "key=value" line, trimmed and with one pair of quotes removed.
  std::string ValueOf(size_t line) const;
  // The "key=value" lines of a section as they stand.
  std::vector<std::string> EntriesOf(const IniRange& range) const;

  // Edits; each returns true when the document changed.
  bool SetKey(std::string_view section, std::string_view key, std::string_view value);
  bool RemoveKey(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);
  bool ReplaceSection(std::string_view section, const std::vector<std::string>& entries);

 private:
  // One past the last non-blank line of the range, where new keys go.
  size_t InsertionPoint(const IniRange& range) const;
  IniRange AppendSection(std::string_view section);

  // Inserts lines before index at, each ended as the file's first line is; a
  // last line without a line end gets one when lines come after it.
  void InsertLines(size_t at, const std::vector<std::string>& texts);

  struct Line {
    std::string text;
    std::string end;  // "\r\n", "\n", or empty for a last line without one
  };
  std::vector<Line> lines_;
  std::string eol_ = "\n";  // the end of lines the edits add
};

}  // namespace compat
