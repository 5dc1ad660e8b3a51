/*
 * Keeps an INI file as a list of lines, each with its own line end, so Serialize gives back the
 * bytes Parse read except for the lines an edit touched. A section is its header line through the
 * line before the next header, and a key is looked up within that range; both matches ignore case.
 * Edits find their ranges afresh, because a range holds line indexes that any insert or erase
 * shifts. Added lines go through InsertLines and end with the first line's end.
 */
#include "ini_document.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "compat/text1251.h"

namespace compat {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The section name of a "[name]" line, or nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
  std::string_view t = Trim(line);
  // A "[" line without "]" is not a header and so belongs to the section above it. Text after "]"
  // is ignored, so "[ Main ] ;x" names "Main".
  if (!t.starts_with('[')) return std::nullopt;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

// The key of a "key=value" line, or nothing for comments and lines without '='.
std::optional<std::string_view> KeyName(std::string_view line) {
  std::string_view t = Trim(line);
  // Only ';' starts a comment.
  if (t.empty() || t.front() == ';') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  // The key is trimmed: " Path = /x" gives "Path".
  return Trim(t.substr(0, eq));
}

}  // namespace

IniDocument IniDocument::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An absent file and one that will not open are treated alike here.
  if (!in) return IniDocument();
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(bytes);
}

std::optional<IniDocument> IniDocument::LoadForEdit(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code error;
    // Only a file known not to exist counts as empty. A failed check, or a file that exists but
    // will not open, gives nothing.
    if (!std::filesystem::exists(path, error) && !error) return IniDocument();
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() catches a read that fails partway through the file.
  if (in.bad()) return std::nullopt;
  return Parse(bytes);
}

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  while (!bytes.empty()) {
    size_t nl = bytes.find('\n');
    std::string_view line = bytes.substr(0, nl);
    std::string_view end;
    // Example: "a=1\r\nb=2" gives the lines ("a=1", "\r\n") and ("b=2", ""), and eol_ becomes
    // "\r\n". A file with no '\n' at all keeps the default "\n".
    if (nl != std::string_view::npos) {
      bool crlf = line.ends_with('\r');
      if (crlf) line.remove_suffix(1);
      end = crlf ? "\r\n" : "\n";
      if (doc.lines_.empty()) doc.eol_ = end;
    }
    doc.lines_.push_back({std::string(line), std::string(end)});
    bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string out;
  for (const Line& line : lines_) out += line.text + line.end;
  return out;
}

std::optional<IniRange> IniDocument::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = SectionName(lines_[i].text);
    if (!name || !EqualsNoCase(*name, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end].text)) ++end;
    return IniRange{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> IniDocument::FindKey(const IniRange& range, std::string_view key) const {
  for (size_t i = range.header + 1; i < range.end; ++i) {
    auto name = KeyName(lines_[i].text);
    // The first matching line wins, and duplicates after it are ignored.
    if (name && EqualsNoCase(*name, key)) return i;
  }
  return std::nullopt;
}

std::string IniDocument::ValueOf(size_t line) const {
  std::string_view t = Trim(lines_[line].text);
  std::string_view value = Trim(t.substr(t.find('=') + 1));
  // One pair of matching quotes is removed: `name = "a b"` gives `a b`, while `'x"` stays as it is
  // because its ends differ.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

std::vector<std::string> IniDocument::EntriesOf(const IniRange& range) const {
  std::vector<std::string> entries;
  for (size_t i = range.header + 1; i < range.end; ++i) {
    if (KeyName(lines_[i].text)) entries.emplace_back(Trim(lines_[i].text));
  }
  return entries;
}

size_t IniDocument::InsertionPoint(const IniRange& range) const {
  size_t at = range.end;
  while (at > range.header + 1 && Trim(lines_[at - 1].text).empty()) --at;
  return at;
}

void IniDocument::InsertLines(size_t at, const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  // Without this, a final line that had no end would run into the first inserted line when written
  // out.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = eol_;
  std::vector<Line> added;
  for (const std::string& text : texts) added.push_back({text, eol_});
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

IniRange IniDocument::AppendSection(std::string_view section) {
  InsertLines(lines_.size(), {"[" + std::string(section) + "]"});
  // The new range holds only the header, which is now the last line.
  return IniRange{lines_.size() - 1, lines_.size()};
}

bool IniDocument::SetKey(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  auto range = FindSection(section);
  // A missing section is added at the end of the file, and the key then goes under it.
  if (!range) range = AppendSection(section);
  if (auto at = FindKey(*range, key)) {
    // Only an identical line counts as unchanged. " key = value" is rewritten as "key=value" and
    // reported as a change.
    if (lines_[*at].text == line) return false;
    lines_[*at].text = std::move(line);
  } else {
    InsertLines(InsertionPoint(*range), {line});
  }
  return true;
}

bool IniDocument::RemoveKey(std::string_view section, std::string_view key) {
  auto range = FindSection(section);
  if (!range) return false;
  auto at = FindKey(*range, key);
  if (!at) return false;
  // Only the first matching line goes; duplicates remain.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
  return true;
}

bool IniDocument::RemoveSection(std::string_view section) {
  auto range = FindSection(section);
  if (!range) return false;
  // The header, the entries, the comments and the trailing blank lines up to the next header all
  // go.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
  return true;
}

bool IniDocument::ReplaceSection(std::string_view section, const std::vector<std::string>& entries) {
  auto range = FindSection(section);
  if (!range) range = AppendSection(section);
  // Blank lines and comments between the section's entries go with them; the
  // blank lines that separate it from the next section stay.
  size_t first = range->header + 1;
  size_t last = InsertionPoint(*range);
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first), lines_.begin() + static_cast<std::ptrdiff_t>(last));
  // The entries go in as given, right after the header, each ended with eol_. The result is true
  // even when nothing differs.
  InsertLines(first, entries);
  return true;
}

}  // namespace compat
