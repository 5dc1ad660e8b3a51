// Files of a key carrier: private to their owner, replaced whole, and overwritten
// with zeros before they are removed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pse {

// Every object of a carrier is small; anything larger is not one of them.
inline constexpr std::uintmax_t kLargestCarrierFile = 1 << 20;

// Throws kNotACarrier when the file is missing, kDamaged when it is too large and
// kReadFailed when it cannot be read.
std::string ReadCarrierFile(const std::filesystem::path& file);

// Writes a mode-0600 file beside the target and renames it over the target, so a
// failed write leaves the old contents. Throws kWriteFailed.
void ReplaceFilePrivately(const std::filesystem::path& file, std::string_view bytes);

// Creates the directory (and its parents) with mode 0700 when missing. Throws kWriteFailed.
void EnsurePrivateDirectory(const std::filesystem::path& directory);

// Overwrites the file with zeros and removes it; a missing file is fine. Throws kWriteFailed.
void ShredFile(const std::filesystem::path& file);

}  // namespace pse
