// Replacing a file as a whole: readers see the old contents or the new ones,
// never a mixture, and a failed write leaves the old file as it was.
#pragma once

#include <string>
#include <string_view>

namespace compat {

// False when the file exists and may not be written: no write permission for
// this process, or (as the Windows read-only attribute) no write bit at all,
// which holds even for the superuser; errno is EACCES then.
bool IsWritableFile(const std::string& path);

// Writes bytes to a temporary file beside path and renames it over path,
// keeping the old file's permissions. False on any failure, with errno telling
// why (as GetLastError after a failed Windows write); path is unchanged then.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace compat
