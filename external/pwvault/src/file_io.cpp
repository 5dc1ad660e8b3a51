/*
 * Wraps the POSIX calls behind the vault folder. Reads take a whole file and tell a missing file
 * from one that cannot be read. Writes build a temporary file and rename it over the target.
 * Changes are serialized by an exclusive flock on the folder. Failures are thrown as SystemError
 * or VaultError with a pwvault code, and errno usually becomes the extended code. Each descriptor
 * opened here is held by a UniqueFd, so it is closed however the function leaves.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vault_error.h"

namespace pwvault {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that returns zero would loop forever, so it counts as a failure, with errno set to
    // EIO so that callers still report a code.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// For example, "/etc/x.ini" gives "/etc", "/x.ini" gives "/", and "x.ini" gives ".".
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// After a rename the folder itself must reach the disk, or a crash may bring back
// the old file. The new file is in place already, so a failure here is not reported.
void SyncFolder(const std::string& folder) {
  UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) fsync(fd.get());
}

}  // namespace

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) close(fd_);
}

bool ReadExactly(int fd, void* data, std::size_t n) {
  auto* out = static_cast<char*>(data);
  while (n > 0) {
    ssize_t got = read(fd, out, n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      errno = 0;
      return false;
    }
    out += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

std::optional<std::string> ReadFileIfPresent(const std::string& path) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // Only ENOENT means the file is absent. Any other open failure reaches the throw below, which
  // still reads the errno left by open.
  if (!fd.valid() && errno == ENOENT) return std::nullopt;
  struct stat st {};
  if (!fd.valid() || fstat(fd.get(), &st) != 0) {
    throw SystemError(PWVAULT_VAULT_UNREADABLE, errno, "cannot read the vault file " + path);
  }
  if (!S_ISREG(st.st_mode)) {
    throw VaultError(PWVAULT_VAULT_UNREADABLE, 0, "the vault file " + path + " is not a regular file");
  }
  // The buffer is sized from fstat. If the file shrinks before the read, ReadExactly fails with
  // errno 0 and the read is reported as unreadable.
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  if (!ReadExactly(fd.get(), bytes.data(), bytes.size())) {
    throw SystemError(PWVAULT_VAULT_UNREADABLE, errno, "cannot read the vault file " + path);
  }
  return bytes;
}

void EnsurePrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return;
  throw SystemError(PWVAULT_WRITE_FAILED, errno, "cannot create the vault folder " + folder);
}

void ReplaceFilePrivately(const std::string& path, std::string_view bytes) {
  std::string temp = path + ".XXXXXX";
  UniqueFd fd(mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.valid()) throw SystemError(PWVAULT_WRITE_FAILED, errno, "cannot write beside " + path);
  bool written = fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), bytes) && fsync(fd.get()) == 0;
  // errno is saved before rename can overwrite it. When the write succeeded, the errno of the
  // failed rename is reported instead.
  int error = errno;
  if (written && rename(temp.c_str(), path.c_str()) == 0) {
    SyncFolder(FolderOf(path));
    return;
  }
  if (written) error = errno;
  // The temporary file is removed on every failure path, so no second copy of the bytes stays
  // beside the target.
  unlink(temp.c_str());
  throw SystemError(PWVAULT_WRITE_FAILED, error, "cannot write " + path);
}

FolderLock::FolderLock(const std::string& folder)
    : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  bool locked = fd_.valid() && flock(fd_.get(), LOCK_EX) == 0;
  while (!locked && fd_.valid() && errno == EINTR) locked = flock(fd_.get(), LOCK_EX) == 0;
  if (!locked) throw SystemError(PWVAULT_WRITE_FAILED, errno, "cannot lock the vault folder " + folder);
}

}  // namespace pwvault
