// Files of the vault folder: read whole, replaced whole, private to their owner.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pwvault {

// Owns a file descriptor.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Reads n bytes, retrying short reads; false (errno set, or 0 at an early end) otherwise.
bool ReadExactly(int fd, void* data, std::size_t n);

// The file's bytes, or nothing when it does not exist. Throws PWVAULT_VAULT_UNREADABLE.
std::optional<std::string> ReadFileIfPresent(const std::string& path);

// Creates the folder with mode 0700 when it does not exist. Throws PWVAULT_WRITE_FAILED.
void EnsurePrivateFolder(const std::string& folder);

// Writes a file of mode 0600 beside path and renames it over path, so readers see
// the old contents or the new ones, never a mixture, and a failed write changes
// nothing. Throws PWVAULT_WRITE_FAILED.
void ReplaceFilePrivately(const std::string& path, std::string_view bytes);

// Holds an exclusive lock on a folder so that changes of its files do not overlap.
class FolderLock {
 public:
  // Throws PWVAULT_WRITE_FAILED.
  explicit FolderLock(const std::string& folder);

 private:
  UniqueFd fd_;
};

}  // namespace pwvault
