// A test of the provider module as a client meets it: the real dispatcher,
// loaded for the test, reads a "tavocrypto.ini" that registers "cryptbridge.dll"
// with a provider settings file of its own; the client drives the provider
// through the dispatcher's functions and reaches the module's further exports
// on the module the dispatcher loaded.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "cryptbridge/certificates/certificate_api.h"
#include "dispatcher_fixture.h"
#include "hub_client.h"
#include "scripted_dialogs.h"
#include "temp_dir.h"

namespace bridgetest {

using hubtest::kEnglish;
using hubtest::kRussian;
using hubtest::Language;

inline constexpr std::uint32_t kBridgeId = 11;
inline constexpr char kBridgeName[] = "SignalComMessageAndSSLPro";

// The module the dispatcher loaded, opened once more for its own exports.
class LoadedBridge {
 public:
  LoadedBridge();
  ~LoadedBridge();
  LoadedBridge(const LoadedBridge&) = delete;
  LoadedBridge& operator=(const LoadedBridge&) = delete;

  // The exported function of that name; a test fails when it is missing.
  template <typename Function>
  Function Bind(const char* name) const {
    return reinterpret_cast<Function>(Symbol(name));
  }

 private:
  void* Symbol(const char* name) const;

  void* handle_;
};

// Binds a further export of the module by its own name and type.
#define BRIDGE_FUNCTION(test, name) (test).Bridge().Bind<decltype(&name)>(#name)

// A Windows-1251 text from its UTF-8 source form.
std::string Cp1251(std::string_view utf8);

class BridgeTest : public testing::Test {
 protected:
  BridgeTest();
  void TearDown() override;

  // Replaces the provider's settings file.
  void WriteSettings(std::string_view text) const;

  // Initializes the dispatcher and then the provider, both in the language.
  CpdProviderHandle Start(Language language = kEnglish, std::int32_t initMode = hubtest::kInitModeWithSettingsFile,
                          void* parentWindow = nullptr);
  // Uninitializes the dispatcher, which unloads the module.
  void Stop();

  const LoadedBridge& Bridge() const { return *bridge_; }

  // Releases a block of the provider's heap.
  void FreeMemory(void* block);

  testsupport::TempDir dir_;
  ScriptedDialogs dialogs_{dir_.path()};
  const std::string settingsPath_ = dir_.File("bridge.ini");
  hubtest::HubLibrary hub_;
  std::optional<LoadedBridge> bridge_;
  CpdProviderHandle provider_ = nullptr;
  hubtest::ErrorText err_;
};

}  // namespace bridgetest
