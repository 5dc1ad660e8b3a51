// Loading shared modules by path: what stands in for LoadLibrary,
// GetProcAddress, FreeLibrary and GetModuleFileName.
#pragma once

#include <string>

namespace compat {

// Why a module did not load: an errno-style code (what GetLastError gave on
// Windows) and the loader's own text.
struct ModuleLoadError {
  int code = 0;
  std::string text;
};

// One loaded module; unloaded when the object ends.
class Module {
 public:
  Module() = default;
  ~Module();
  Module(Module&& other) noexcept;
  Module& operator=(Module&& other) noexcept;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Loads the module at a file-system path with every symbol bound at once and
  // none offered to modules loaded later. A name without '/' is taken from the
  // current directory, never searched for along the library path, so that only
  // the file named is loaded. An empty Module on failure, with the reason in *error.
  static Module Load(const std::string& path, ModuleLoadError* error);

  explicit operator bool() const { return handle_ != nullptr; }

  // The address of an exported symbol, or null.
  void* Symbol(const char* name) const;

 private:
  explicit Module(void* handle) : handle_(handle) {}
  void Reset();

  void* handle_ = nullptr;
};

// The absolute file-system path of the module (library or program) that holds
// the given code or data address; empty when none does.
std::string ModulePathOf(const void* address);

}  // namespace compat
