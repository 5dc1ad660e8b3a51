/*
 * Finds the program's path, directory and base name from /proc/self/exe and resolves file names
 * against that directory. Both '/' and '\\' count as separators. CombinePath joins and normalizes
 * purely by text and never touches the file system.
 */
#include "compat/paths.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace compat {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

}  // namespace

std::string GetProgramPath() {
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink writes no terminator, so the string is cut at the n bytes it reports.
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string GetProgramDir() {
  std::string path = GetProgramPath();
  size_t slash = LastSeparator(path);
  return slash == std::string::npos ? path : path.substr(0, slash);
}

std::string GetProgramBaseName() {
  std::string path = GetProgramPath();
  size_t slash = LastSeparator(path);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last dot is cut: "app.tar.gz" gives "app.tar", and ".hidden" gives an empty name.
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool IsAbsolutePath(std::string_view name) {
  // A leading "\\\\" or '/', or a colon at index 1 as in "C:x", counts as absolute; a colon
  // anywhere else does not.
  if (name.starts_with("\\\\") || name.starts_with('/')) return true;
  size_t colon = name.find(':');
  return colon == 1;
}

std::string ToNativeSeparators(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string CombinePath(std::string_view dir, std::string_view name) {
  std::string joined(dir);
  joined += '/';
  joined += name;
  bool rooted = !joined.empty() && IsSeparator(joined.front());
  std::vector<std::string> parts;
  size_t pos = 0;
  // Using <= makes the loop handle the part after the last separator too: dir "/a/b" and name
  // "../c" join to "/a/b/../c", which gives "/a/c".
  while (pos <= joined.size()) {
    size_t end = pos;
    while (end < joined.size() && !IsSeparator(joined[end])) ++end;
    std::string part = joined.substr(pos, end - pos);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    pos = end + 1;
  }
  std::string out = rooted ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

std::string MakeFullPath(std::string_view name) {
  if (IsAbsolutePath(name)) {
    // A drive or "\\\\" name comes back unchanged; only a '/'-rooted name has its backslashes
    // turned into '/'.
    return name.starts_with('/') ? ToNativeSeparators(name) : std::string(name);
  }
  return CombinePath(GetProgramDir(), name);
}

}  // namespace compat
