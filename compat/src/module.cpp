/*
 * Wraps a dynamic-loader handle in a move-only Module that closes it on destruction or Reset. Load
 * returns the loader's message and an errno-style code when loading fails. Symbol looks up names
 * in the loaded module, and ModulePathOf finds the file that holds a given address. A moved-from
 * Module holds null, so its destructor closes nothing.
 */
#include "compat/module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace compat {
namespace {

// The loader reports no errno: a file it may not open keeps the reason that
// open() gives, any other file is not a loadable module (as ERROR_BAD_EXE_FORMAT).
int LoadErrorCode(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  close(fd);
  return ENOEXEC;
}

}  // namespace

Module::~Module() { Reset(); }

Module::Module(Module&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Module& Module::operator=(Module&& other) noexcept {
  if (this != &other) {
    Reset();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void Module::Reset() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

Module Module::Load(const std::string& path, ModuleLoadError* error) {
  // A bare name such as "x.so" becomes "./x.so", so dlopen takes it as a path relative to the
  // working directory instead of searching the library path.
  const std::string name = path.find('/') == std::string::npos ? "./" + path : path;
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr && error != nullptr) {
    const char* text = dlerror();
    error->text = text != nullptr ? text : "";
    // The code is worked out from the same name that was passed to dlopen.
    error->code = LoadErrorCode(name);
  }
  return Module(handle);
}

void* Module::Symbol(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

std::string ModulePathOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[PATH_MAX];
  // When realpath cannot resolve the name, the loader's own name is returned as it is.
  return realpath(info.dli_fname, resolved) != nullptr ? std::string(resolved) : std::string(info.dli_fname);
}

}  // namespace compat
