/*
 * Lists a directory through POSIX opendir and readdir. The given path is converted to a
 * file-system name, and each found name is converted back. Every result begins with the caller's
 * spelling of the directory plus a backslash, unless the path already ends in a separator.
 */
#include "cryptbridge/certificates/directory_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "winsupport/path_helpers.h"

namespace cryptbridge {

std::optional<std::vector<std::string>> ListDirectoryFiles(std::string_view directory) {
  const std::string fileSystemDirectory = winsupport::FileSystemName(directory);
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(fileSystemDirectory.c_str()), &closedir);
  if (!listing) return std::nullopt;
  std::string prefix(directory);
  if (!prefix.ends_with('\\') && !prefix.ends_with('/')) prefix += '\\';
  std::vector<std::string> files;
  for (;;) {
    // errno is cleared before each read so that a non-zero value after the loop marks a read error
    // rather than the end.
    errno = 0;
    const dirent* entry = readdir(listing.get());
    if (entry == nullptr) break;
    struct stat status {};
    const std::string name = fileSystemDirectory + "/" + entry->d_name;
    if (stat(name.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) continue;
    files.push_back(prefix + winsupport::TextOfFileSystemName(entry->d_name));
  }
  if (errno != 0) return std::nullopt;
  return files;
}

}  // namespace cryptbridge
