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

// Writes a mode-0600 file beside the target, renames it over the target and syncs the
// directory, so that the file holds the old contents or the new ones, also after a
// crash, and keeps the new ones once this returns. Throws kWriteFailed.
void ReplaceFilePrivately(const std::filesystem::path& file, std::string_view bytes);

// Creates the directory (and its parents) when missing, and gives it mode 0700 also
// when it was there with another. A sticky directory (/tmp and the like) is shared by
// design and keeps its mode. Throws kWriteFailed.
void EnsurePrivateDirectory(const std::filesystem::path& directory);

// Gives a regular file mode 0600; a missing file, a link or a directory is left alone.
// Throws kWriteFailed.
void RestrictToOwner(const std::filesystem::path& file);

// Overwrites the file with zeros and removes it; a missing file is fine. Throws kWriteFailed.
void ShredFile(const std::filesystem::path& file);

}  // namespace pse
