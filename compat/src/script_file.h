// The scripted host's files (see compat/dialog_script.h): the queue of actions
// that several modules and processes take from, and the transcript they add to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace compat {

// The file that an environment variable names; nothing when it is unset or empty.
std::optional<std::string> FileNamedBy(const char* variable);

// Takes the first line (without its line end) out of the script: under an
// exclusive lock, the rest of the file replaces it atomically. Nothing when the
// file is missing or empty, or when the line cannot be removed (taking it
// anyway would hand the same action to every dialog).
std::optional<std::string> TakeFirstLine(const std::string& path);

// Adds one line to the file, created when missing, in a single write so that
// lines of several processes do not mix.
void AppendLine(const std::string& path, std::string_view line);

}  // namespace compat
