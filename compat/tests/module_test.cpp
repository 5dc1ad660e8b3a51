/*
 * Tests that a failed module load reports an errno-style code together with a message, that a bare
 * file name is not looked up along the library path, and that an address maps back to the file of
 * the module holding it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "compat/module.h"
#include "temp_dir.h"

namespace {

// Fails the test unless the load fails and leaves a non-empty text; the code is returned for the
// caller to compare.
int LoadError(const std::string& path) {
  compat::ModuleLoadError error;
  compat::Module module = compat::Module::Load(path, &error);
  EXPECT_FALSE(module) << path;
  EXPECT_FALSE(error.text.empty()) << path;
  return error.code;
}

TEST(Module, AFailedLoadSaysWhy) {
  testsupport::TempDir dir;
  testsupport::WriteBytes(dir.File("notes.dll"), "not a module");
  EXPECT_EQ(LoadError(dir.File("absent.dll")), ENOENT);
  EXPECT_EQ(LoadError(dir.File("notes.dll")), ENOEXEC);
}

TEST(Module, ANameWithoutFolderIsNotSearchedForAlongTheLibraryPath) {
  // Loadable from the library path, but not in the current directory.
  EXPECT_EQ(LoadError("libm.so.6"), ENOENT);
}

TEST(Module, ThePathOfTheModuleHoldingAnAddress) {
  // A static variable lives in the test executable itself, so its module path must be the
  // executable's resolved path.
  static int inThisProgram;
  EXPECT_EQ(compat::ModulePathOf(&inThisProgram), std::filesystem::canonical("/proc/self/exe").string());
}

}  // namespace
