/*
 * Carries out the file operations behind a key carrier: reading an object under a size bound,
 * replacing a file through a private temporary that is renamed over it, making a directory
 * owner-only, tightening a file's mode, and overwriting a file with zeros before unlinking it.
 * Descriptor closes a POSIX descriptor on every exit path, WriteAll loops over short and
 * interrupted writes, and SyncDirectory makes renames and new entries last. Every write failure
 * leaves as a kWriteFailed CarrierError carrying the errno text.
 */
#include "carrier_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "pse/carrier_error.h"

namespace pse {
namespace {

namespace fs = std::filesystem;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now so that a failing close is seen by the writer.
  bool Close() {
    // fd_ becomes -1 before close runs, so the destructor never closes the same number a second
    // time, even when this close fails.
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    // A write interrupted by a signal is retried; zero bytes written or any other error ends the
    // loop as a failure, with errno left for the caller to report.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

[[noreturn]] void WriteFailed(const fs::path& file, int error) {
  throw CarrierError(CarrierFailure::kWriteFailed,
                     "cannot write " + file.string() + ": " + std::generic_category().message(error));
}

// A rename or a new entry lasts through a crash only once its directory is synced.
void SyncDirectory(const fs::path& directory) {
  fs::path target = directory.empty() ? fs::path(".") : directory;
  Descriptor fd(open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0 || fsync(fd.get()) != 0) WriteFailed(target, errno);
}

}  // namespace

std::string ReadCarrierFile(const fs::path& file) {
  std::error_code ec;
  // The error_code form turns an unreadable path into "missing" rather than a filesystem_error
  // escaping as a non-carrier exception.
  if (!fs::is_regular_file(file, ec)) {
    throw CarrierError(CarrierFailure::kNotACarrier, file.string() + " is missing");
  }
  // On error, file_size with an error_code returns the largest uintmax_t, which exceeds the bound,
  // so a size that cannot be read is also reported as damage.
  if (fs::file_size(file, ec) > kLargestCarrierFile) {
    throw CarrierError(CarrierFailure::kDamaged, file.string() + " is too large for a key carrier object");
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !in.is_open()) throw CarrierError(CarrierFailure::kReadFailed, "cannot read " + file.string());
  return bytes;
}

void ReplaceFilePrivately(const fs::path& file, std::string_view bytes) {
  // The temporary sits in the target's own directory, so rename stays on one file system and swaps
  // the file in one step; for mk.db3 it is ".mk.db3." plus mkstemp's unique suffix.
  std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  Descriptor fd(mkstemp(temporary.data()));
  if (fd.get() < 0) WriteFailed(file, errno);
  bool written = fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), bytes.data(), bytes.size()) &&
                 fsync(fd.get()) == 0;
  // errno is taken right after the write steps, before close can change it; when those succeeded
  // and rename is what failed, rename's own errno is used instead.
  int error = errno;
  if (!fd.Close()) written = false;
  if (!written || rename(temporary.c_str(), file.c_str()) != 0) {
    error = written ? errno : error;
    unlink(temporary.c_str());
    WriteFailed(file, error);
  }
  SyncDirectory(file.parent_path());
}

void EnsurePrivateDirectory(const fs::path& directory) {
  std::error_code ec;
  fs::file_status status = fs::status(directory, ec);
  if (!fs::is_directory(status)) {
    fs::create_directories(directory, ec);
    if (ec) WriteFailed(directory, ec.value());
    SyncDirectory(directory.parent_path());
  } else if ((status.permissions() & fs::perms::sticky_bit) != fs::perms::none) {
    return;
  }
  fs::permissions(directory, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) WriteFailed(directory, ec.value());
}

void RestrictToOwner(const fs::path& file) {
  std::error_code ec;
  // symlink_status does not follow links, so a link, a directory or a missing path returns here
  // without a change.
  if (!fs::is_regular_file(fs::symlink_status(file, ec))) return;
  // Not following links, should one take the file's place meanwhile.
  if (fchmodat(AT_FDCWD, file.c_str(), S_IRUSR | S_IWUSR, AT_SYMLINK_NOFOLLOW) != 0) WriteFailed(file, errno);
}

void ShredFile(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return;
  if (fs::is_regular_file(fs::symlink_status(file, ec))) {
    Descriptor fd(open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (fd.get() >= 0 && fstat(fd.get(), &info) == 0) {
      // One 64 KiB block of zeros is reused for every chunk: a 100000-byte file is written as
      // 65536 bytes, then 34464.
      static const std::vector<char> zeros(1 << 16);
      for (off_t left = info.st_size; left > 0; left -= static_cast<off_t>(zeros.size())) {
        std::size_t chunk = static_cast<std::size_t>(std::min<off_t>(left, static_cast<off_t>(zeros.size())));
        if (!WriteAll(fd.get(), zeros.data(), chunk)) WriteFailed(file, errno);
      }
      if (fsync(fd.get()) != 0) WriteFailed(file, errno);
    }
  }
  // A link is unlinked itself, and its target is left untouched.
  if (unlink(file.c_str()) != 0) WriteFailed(file, errno);
}

}  // namespace pse
