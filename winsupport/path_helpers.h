// Paths and files. Paths here are Windows-1251 texts, as every text of the
// libraries is, and may use '\' as well as '/' as separator; they become
// file-system names (UTF-8, '/') only where a file is touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace winsupport {

// The file-system name of a path text, and the text of a file-system name.
std::string FileSystemName(std::string_view path);
std::string TextOfFileSystemName(std::string_view name);

// The process's current directory (GetCurrentDirectoryA); empty when it cannot be had.
std::string CurrentDirectory();

// file resolved against directory ("." and ".." resolved, '/' written); an
// absolute file stays as it is. Empty when both are empty.
std::string CombinePath(std::string_view directory, std::string_view file);

// True when the path names an existing file that is not a directory.
bool FileExists(std::string_view path);

// The path cut before its last separator; "/" for a file in the root. A bare
// drive ("C:") becomes "C:.", any other text without separator an empty text.
std::string DirectoryOf(std::string_view path);

// The part of the path after its last separator or drive colon.
std::string_view FileNameOf(std::string_view path);

// A relative path made absolute against the base directory: ".\keys", "keys" and
// "\keys" become "<base>/keys". Absolute paths ("/...", "\\server\...", "D:\...")
// are returned as they are. Empty for an empty path or base, and for a path that
// starts with a dot followed by anything but a separator ("..\keys").
std::string MakeAbsolutePath(std::string_view path, std::string_view baseDirectory);

// The whole contents of a file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(std::string_view path);

}  // namespace winsupport
