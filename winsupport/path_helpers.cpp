/*
 * Path-text helpers that accept both '/' and '\' as separators. They convert between Windows-1251
 * texts and UTF-8 file-system names only where a file or the current directory is touched.
 * DirectoryOf and FileNameOf work on the text alone.
 */
#include "winsupport/path_helpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "compat/paths.h"
#include "compat/text1251.h"

namespace winsupport {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool StartsWithDriveAndSeparator(std::string_view path) {
  return path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]);
}

}  // namespace

std::string FileSystemName(std::string_view path) { return compat::Cp1251ToUtf8(compat::ToNativeSeparators(path)); }

std::string TextOfFileSystemName(std::string_view name) { return compat::Utf8ToCp1251(name); }

std::string CurrentDirectory() {
  // getcwd with a null buffer and size 0 allocates the result, which free releases; on failure it
  // gives null, and the result is an empty text.
  std::unique_ptr<char, decltype(&free)> directory(getcwd(nullptr, 0), &free);
  return directory ? TextOfFileSystemName(directory.get()) : std::string();
}

std::string CombinePath(std::string_view directory, std::string_view file) {
  if (compat::IsAbsolutePath(file)) return compat::MakeFullPath(file);
  if (directory.empty()) return compat::ToNativeSeparators(file);
  return compat::CombinePath(directory, file);
}

bool FileExists(std::string_view path) {
  struct stat st {};
  return stat(FileSystemName(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string DirectoryOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  // For example, "C:" gives "C:." and "prov.dll" gives an empty text, while "/start.dll" reaches
  // the next line with separator 0 and gives "/", but "\start.dll" gives an empty text.
  if (separator == std::string_view::npos) return path.ends_with(':') ? std::string(path) + "." : std::string();
  if (separator == 0 && path[0] == '/') return "/";
  return std::string(path.substr(0, separator));
}

std::string_view FileNameOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\:");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string MakeAbsolutePath(std::string_view path, std::string_view baseDirectory) {
  if (path.empty() || baseDirectory.empty()) return {};
  if (path.starts_with('/') || path.starts_with("\\\\") || StartsWithDriveAndSeparator(path)) return std::string(path);
  // Rejects ".." and names like ".keys", while "." alone and ".\keys" go on with their leading dot
  // dropped.
  if (path[0] == '.' && path.size() > 1 && !IsSeparator(path[1])) return {};
  std::string_view rest = path[0] == '.' ? path.substr(1) : path;
  std::string absolute(baseDirectory);
  // A separator is added only when the rest lacks one: "keys" and "." get one, while "\keys"
  // brings its own.
  if (rest.empty() || !IsSeparator(rest[0])) absolute += '/';
  absolute += rest;
  return compat::ToNativeSeparators(absolute);
}

std::optional<std::string> ReadWholeFile(std::string_view path) {
  if (!FileExists(path)) return std::nullopt;
  std::ifstream in(FileSystemName(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

}  // namespace winsupport
