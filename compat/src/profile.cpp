/*
 * Reads and writes INI-style profiles through IniDocument. Each read loads the whole file and
 * falls back to the default when the section or key is missing, and every returned string is cut
 * to kProfileValueMax. Each write goes through EditProfile, which loads the file for editing and
 * applies one edit. It replaces the file contents only when that edit reports a change.
 * ProfileChanges queues set and remove steps in order and applies all of them within a single
 * EditProfile call, so a whole batch costs at most one file replacement.
 */
#include "compat/profile.h"

#include <climits>

#include "compat/atomic_file.h"
#include "ini_document.h"

namespace compat {
namespace {

std::string CutValue(std::string value) {
  if (value.size() > kProfileValueMax) value.resize(kProfileValueMax);
  return value;
}

// Loads the file, applies one edit and writes the file back when it changed.
// An unwritable file fails even when the edit changes nothing, as on Windows,
// where the file is opened for writing first; so does a file that cannot be
// read, which would otherwise be replaced by the edit alone.
template <typename Edit>
bool EditProfile(const std::string& path, Edit edit) {
  if (!IsWritableFile(path)) return false;
  std::optional<IniDocument> doc = IniDocument::LoadForEdit(path);
  if (!doc) return false;
  // An edit that changes nothing counts as success, and the file is not rewritten.
  if (!edit(*doc)) return true;
  return ReplaceFileContents(path, doc->Serialize());
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path) {
  IniDocument doc = IniDocument::Load(path);
  if (auto range = doc.FindSection(section)) {
    if (auto line = doc.FindKey(*range, key)) return CutValue(doc.ValueOf(*line));
  }
  // The default is cut to the same limit as a stored value.
  return CutValue(std::string(defaultValue));
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path) {
  std::string text = GetPrivateProfileString(section, key, "", path);
  // Only an empty value falls back to the default; a present value such as "abc" gives 0.
  if (text.empty()) return defaultValue;
  size_t pos = 0;
  bool negative = text[0] == '-';
  if (negative) ++pos;
  long long value = 0;
  // Digits are read up to the first non-digit, so "12abc" gives 12, while a leading '+' or blank
  // gives 0.
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    value = value * 10 + (text[pos] - '0');
    // Stopping just past INT_MAX+1 keeps the accumulator from overflowing. The value INT_MAX+1
    // itself is still allowed, so "-2147483648" gives INT_MIN, while "99999999999" is clamped to
    // INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::vector<std::string> GetPrivateProfileSection(std::string_view section, const std::string& path) {
  IniDocument doc = IniDocument::Load(path);
  auto range = doc.FindSection(section);
  // A missing section gives an empty list.
  return range ? doc.EntriesOf(*range) : std::vector<std::string>{};
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path) {
  return EditProfile(path, [&](IniDocument& doc) { return doc.SetKey(section, key, value); });
}

bool DeleteProfileKey(std::string_view section, std::string_view key, const std::string& path) {
  return EditProfile(path, [&](IniDocument& doc) { return doc.RemoveKey(section, key); });
}

bool DeleteProfileSection(std::string_view section, const std::string& path) {
  return EditProfile(path, [&](IniDocument& doc) { return doc.RemoveSection(section); });
}

bool WritePrivateProfileSection(std::string_view section, const std::vector<std::string>& lines,
                                const std::string& path) {
  return EditProfile(path, [&](IniDocument& doc) { return doc.ReplaceSection(section, lines); });
}

ProfileChanges& ProfileChanges::SetKey(std::string_view section, std::string_view key, std::string_view value) {
  changes_.push_back({Kind::kSetKey, std::string(section), std::string(key), std::string(value)});
  return *this;
}

ProfileChanges& ProfileChanges::RemoveKey(std::string_view section, std::string_view key) {
  changes_.push_back({Kind::kRemoveKey, std::string(section), std::string(key), {}});
  return *this;
}

ProfileChanges& ProfileChanges::RemoveSection(std::string_view section) {
  changes_.push_back({Kind::kRemoveSection, std::string(section), {}, {}});
  return *this;
}

bool ProfileChanges::ApplyTo(const std::string& path) const {
  return EditProfile(path, [this](IniDocument& doc) {
    bool changed = false;
    for (const Change& change : changes_) {
      switch (change.kind) {
        case Kind::kSetKey:
          // The code uses |= instead of ||, so every queued change runs even after an earlier one
          // reported a change.
          changed |= doc.SetKey(change.section, change.key, change.value);
          break;
        case Kind::kRemoveKey:
          changed |= doc.RemoveKey(change.section, change.key);
          break;
        case Kind::kRemoveSection:
          changed |= doc.RemoveSection(change.section);
          break;
      }
    }
    return changed;
  });
}

}  // namespace compat
