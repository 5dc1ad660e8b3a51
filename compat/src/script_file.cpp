/*
 * Treats a file as a queue of lines that several processes share. TakeFirstLine opens and locks
 * the file and checks that the path still names the locked file. It then writes everything after
 * the first line back through ReplaceFileContents. AppendLine adds lines at the end. Copies of
 * taken text are wiped with WipeText.
 */
#include "script_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "compat/atomic_file.h"
#include "unique_fd.h"
#include "user_input.h"

namespace compat {
namespace {

// Enough for any contention: each retry means that another taker removed a line.
constexpr int kLockAttempts = 1000;

bool LockExclusive(int fd) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// A taker that held the lock replaced the file: the locked one is no longer the script.
bool StillNamedBy(int fd, const std::string& path) {
  // The same device and inode means no other taker replaced the file at path between the open and
  // the lock.
  struct stat opened {
  }, named{};
  return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

std::string ReadAll(int fd) {
  std::string contents;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return contents;
    contents.append(buffer, static_cast<size_t>(n));
  }
}

std::optional<std::string> TakeFirstLineLocked(int fd, const std::string& path) {
  std::string contents = ReadAll(fd);
  // An empty file yields nothing, and the file is not rewritten.
  if (contents.empty()) return std::nullopt;
  const std::size_t end = contents.find('\n');
  std::string line = contents.substr(0, end);
  const std::string_view rest =
      end == std::string::npos ? std::string_view() : std::string_view(contents).substr(end + 1);
  // The rest is written back before the line is handed out, so a failed write hands out nothing.
  const bool removed = ReplaceFileContents(path, rest);
  WipeText(contents);
  if (!removed) {
    WipeText(line);
    return std::nullopt;
  }
  // A CRLF line end loses its '\r' as well.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::optional<std::string> FileNamedBy(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> TakeFirstLine(const std::string& path) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd || !LockExclusive(fd.get())) return std::nullopt;
    // If another taker replaced the file while this one waited, the loop reopens the path and
    // locks the new file, at most kLockAttempts times.
    if (StillNamedBy(fd.get(), path)) return TakeFirstLineLocked(fd.get(), path);
  }
  return std::nullopt;
}

void AppendLine(const std::string& path, std::string_view line) {
  UniqueFd fd(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (!fd) return;
  std::string whole(line);
  whole += '\n';
  while (write(fd.get(), whole.data(), whole.size()) < 0 && errno == EINTR) {
  }
}

}  // namespace compat
