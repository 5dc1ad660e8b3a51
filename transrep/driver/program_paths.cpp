/*
 * Wraps the compat path functions, converting between the program's Windows-1251 text and UTF-8
 * file-system names.
 */
#include "driver/program_paths.h"

#include "compat/paths.h"
#include "compat/text1251.h"

namespace Library {

std::string GetProgramBaseName() { return compat::Utf8ToCp1251(compat::GetProgramBaseName()); }

std::string MakeFullPath(std::string_view name) { return compat::MakeFullPath(compat::Cp1251ToUtf8(name)); }

}  // namespace Library
