/*
 * Reads a whole file into memory for a file signature check. It takes the size from stat, opens
 * the file in binary mode, and reads exactly that many bytes in one call. Each failure writes its
 * own message naming the caller's path and yields nothing.
 */
#include "cryptbridge/signatures/signed_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/path_helpers.h"

namespace cryptbridge {
namespace {

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::string> ReadSignedFile(const std::string& path, const winsupport::ErrorBuffer& error) {
  // The caller's path is converted for the file system calls, while the messages keep the caller's
  // own text.
  const std::string name = winsupport::FileSystemName(path);
  struct stat status{};
  if (::stat(name.c_str(), &status) != 0) {
    WriteMessage(error, kMsgFileSizeUnknown, path.c_str());
    return std::nullopt;
  }
  // FileClose closes the file on every return path below, including the failures.
  const std::unique_ptr<std::FILE, FileClose> file(std::fopen(name.c_str(), "rb"));
  if (!file) {
    WriteMessage(error, kMsgFileNotOpened, path.c_str());
    return std::nullopt;
  }
  std::string bytes;
  try {
    bytes.resize(static_cast<std::size_t>(status.st_size));
  } catch (const std::exception&) {  // no memory, or more than a string can hold
    WriteMessage(error, kMsgFileMemoryNotAllocated, path.c_str());
    return std::nullopt;
  }
  // A short read, such as a file that shrank after stat, counts as a failure rather than giving
  // truncated bytes.
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    WriteMessage(error, kMsgFileNotRead, path.c_str());
    return std::nullopt;
  }
  return bytes;
}

}  // namespace cryptbridge
