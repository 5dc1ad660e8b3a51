/*
 * Loads modules with dlopen and reads from them. HubLibrary holds the dispatcher module open for
 * its own lifetime and resolves its functions by name. FakeProbe attaches to a fake provider that
 * is already loaded and calls its FakeProvider_ exports to read what it recorded. Failures are
 * reported as gtest expectations, not thrown, so a missing module or symbol shows up as null and
 * the test goes on to fail. The free helpers build settings text and check whether a module is
 * loaded, and CurrentDirectory changes the working directory until it is destroyed.
 */
#include "hub_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace hubtest {

HubLibrary::HubLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  // On failure dlerror gives the loader's reason, and handle_ stays null.
  EXPECT_NE(handle_, nullptr) << dlerror();
}

HubLibrary::~HubLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* HubLibrary::Symbol(const char* name) const {
  // With a failed load, every lookup returns null, and the missing name is reported.
  void* symbol = handle_ != nullptr ? dlsym(handle_, name) : nullptr;
  EXPECT_NE(symbol, nullptr) << name;
  return symbol;
}

std::string FakeModule(std::string_view file) { return std::string(FAKE_PROVIDER_DIR) + "/" + std::string(file); }

// Lists each section as section=enabled under [CryptoProviders], then writes a section for each
// provider. Its Module and IniFile lines appear only when their values are non-empty, and
// moreLines follows after a blank line.
std::string SettingsText(const std::vector<ProviderSection>& providers, std::string_view moreLines) {
  std::string text = "[CryptoProviders]\n";
  for (const ProviderSection& p : providers) text += p.section + "=" + p.enabled + "\n";
  for (const ProviderSection& p : providers) {
    text += "\n[" + p.section + "]\n";
    if (!p.module.empty()) text += "Module=" + p.module + "\n";
    if (!p.iniFile.empty()) text += "IniFile=" + p.iniFile + "\n";
  }
  return text + "\n" + std::string(moreLines);
}

bool IsModuleLoaded(const std::string& path) {
  // RTLD_NOLOAD returns a handle only for a module that is already loaded and never loads one. The
  // handle adds a reference, which is dropped again at once.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

// The probe never loads a fake itself. Its handle holds a reference until destruction, which keeps
// the module loaded until then.
FakeProbe::FakeProbe(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
  EXPECT_NE(handle_, nullptr) << path << " is not loaded";
}

FakeProbe::~FakeProbe() {
  if (handle_ != nullptr) dlclose(handle_);
}

int FakeProbe::CallCount(const char* function) const {
  auto count = reinterpret_cast<int (*)(const char*)>(dlsym(handle_, "FakeProvider_CallCount"));
  // -1, "" or null mark a module without that export, which keeps a missing export apart from a
  // real count of zero.
  return count != nullptr ? count(function) : -1;
}

std::string FakeProbe::LastSettingsFile() const {
  auto last = reinterpret_cast<const char* (*)()>(dlsym(handle_, "FakeProvider_LastSettingsFile"));
  return last != nullptr ? last() : "";
}

void* FakeProbe::LastParentWindow() const {
  auto last = reinterpret_cast<void* (*)()>(dlsym(handle_, "FakeProvider_LastParentWindow"));
  return last != nullptr ? last() : nullptr;
}

std::int32_t FakeProbe::LastKeyStorageKind() const {
  auto last = reinterpret_cast<std::int32_t (*)()>(dlsym(handle_, "FakeProvider_LastKeyStorageKind"));
  return last != nullptr ? last() : -1;
}

std::string FakeProbe::LastCertificateFile() const {
  auto last = reinterpret_cast<const char* (*)()>(dlsym(handle_, "FakeProvider_LastCertificateFile"));
  return last != nullptr ? last() : "";
}

CurrentDirectory::CurrentDirectory(const std::string& directory)
    : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(directory);
}

CurrentDirectory::~CurrentDirectory() { std::filesystem::current_path(previous_); }

}  // namespace hubtest
