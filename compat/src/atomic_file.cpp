/*
 * Replaces a file's bytes through a temporary sibling renamed over it, so the path holds the old
 * contents or the new, never part of either; IsWritableFile decides first, and errno tells the
 * caller why either failed.
 */
#include "compat/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace compat {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool IsWritableFile(const std::string& path) {
  struct stat st {};
  // A file that does not exist yet counts as writable: the replacement creates it.
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    // What Windows reports for a read-only file.
    errno = EACCES;
    return false;
  }
  return access(path.c_str(), W_OK) == 0;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
  if (!IsWritableFile(path)) return false;
  mode_t mode = 0644;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;

  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int failure = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  // Renaming only after write, chmod, fsync and close all succeeded keeps the original file intact
  // on any failure.
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
  if (ok) failure = errno;
  unlink(temp.c_str());
  // The caller learns why the write failed, not how the clean-up went.
  errno = failure;
  return false;
}

}  // namespace compat
