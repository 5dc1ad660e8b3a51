// Paths and the running program's own file, with the Windows rules the system
// keeps: both separators are read, '/' is written.
#pragma once

#include <string>
#include <string_view>

namespace compat {

// Full path of the running executable; empty when it cannot be had.
std::string GetProgramPath();

// The executable's folder (its path cut before the last separator).
std::string GetProgramDir();

// The executable's file name without folder and extension ("transrep").
std::string GetProgramBaseName();

// True for names that begin with '/', with two backslashes, or with a drive letter and ':'.
bool IsAbsolutePath(std::string_view name);

// An absolute name as it is (backslashes read as separators when it begins with
// '/'); a relative one joined to the program's folder with "." and ".." resolved.
std::string MakeFullPath(std::string_view name);

// Joins a folder and a relative name, reading '\' as a separator and resolving "." and "..".
std::string CombinePath(std::string_view dir, std::string_view name);

// The name with every backslash turned into '/'.
std::string ToNativeSeparators(std::string_view name);

}  // namespace compat
