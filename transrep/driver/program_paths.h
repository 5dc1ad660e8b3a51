// The running program's own names and the resolution of file names against
// its folder. File names that come from the INI file or the command line are
// Windows-1251 text like every other text of the program; the file system
// names files in UTF-8, so these functions hand out file-system names.
#pragma once

#include <string>
#include <string_view>

namespace Library {

// The program's file name without folder and extension ("transrep"), as text.
std::string GetProgramBaseName();

// The file-system name of the file that `name` (Windows-1251 text) names: an
// absolute name as it stands, a relative one joined to the program's folder
// with "." and ".." resolved.
std::string MakeFullPath(std::string_view name);

}  // namespace Library
