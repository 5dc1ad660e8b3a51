// The dispatcher as a client uses it: "CipherHub.dll" loaded by path, its
// functions bound by name, knowing nothing but the dispatcher interface; and
// the fake providers it loads, with real settings files.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cipherhub/interface/cipherhub_api.h"

namespace hubtest {

// The dispatcher loaded from a path; unloaded (and so detached) with the object.
class HubLibrary {
 public:
  explicit HubLibrary(const std::string& path = CIPHERHUB_MODULE);
  ~HubLibrary();
  HubLibrary(const HubLibrary&) = delete;
  HubLibrary& operator=(const HubLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }

  // The exported function of that name; a test fails when it is missing.
  template <typename Function>
  Function Bind(const char* name) const {
    return reinterpret_cast<Function>(Symbol(name));
  }

 private:
  void* Symbol(const char* name) const;

  void* handle_;
};

// Binds an exported dispatcher function by its own name and type.
#define HUB_FUNCTION(hub, name) (hub).Bind<decltype(&name)>(#name)

// The fake provider module of that file name.
std::string FakeModule(std::string_view file);

// One provider of a dispatcher settings file.
struct ProviderSection {
  std::string section;
  std::string module;
  std::string iniFile;
  std::string enabled = "1";
};

// A dispatcher settings file that lists the providers, followed by further lines.
std::string SettingsText(const std::vector<ProviderSection>& providers, std::string_view moreLines = "");

// Whether a module of that path is loaded in this process.
bool IsModuleLoaded(const std::string& path);

// What a fake provider that the dispatcher loaded has seen.
class FakeProbe {
 public:
  explicit FakeProbe(const std::string& path);
  ~FakeProbe();
  FakeProbe(const FakeProbe&) = delete;
  FakeProbe& operator=(const FakeProbe&) = delete;

  int CallCount(const char* function) const;
  std::string LastSettingsFile() const;
  void* LastParentWindow() const;
  std::int32_t LastKeyStorageKind() const;
  std::string LastCertificateFile() const;

 private:
  void* handle_;
};

// Changes the current directory for as long as the object lives.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& directory);
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::string previous_;
};

// A 1024-byte error buffer, as clients pass it.
struct ErrorText {
  char text[1024] = {};
  std::int32_t size() const { return static_cast<std::int32_t>(sizeof text); }
  std::string str() const { return text; }
};

}  // namespace hubtest
