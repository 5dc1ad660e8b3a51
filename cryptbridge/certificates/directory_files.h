// The files of a directory (not its subdirectories) in the order the file
// system lists them, as the "*.*" pattern finds them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cryptbridge {

// Windows-1251 paths of the files in directory (a Windows-1251 path), each the
// directory, a separator and the name; nothing when the directory cannot be
// listed to its end.
std::optional<std::vector<std::string>> ListDirectoryFiles(std::string_view directory);

}  // namespace cryptbridge
