/*
 * Loads CipherHub.dll from the program's folder and calls its exported functions through pointers
 * bound by name. Open loads the library and makes sure InitializeLib and EnumCryptoProviders
 * resolve. It then initializes the library with the settings file converted to Windows-1251, and
 * returns a Dispatcher only if that initialization reports 1. Providers and ShowProviderList bind
 * their function again on every call. The destructor calls UninitializeLib in its body, so that
 * call runs before library_ is destroyed.
 */
#include "dispatcher.h"

#include <array>

#include "compat/paths.h"
#include "compat/text1251.h"

// Binds an exported dispatcher function by its own name and type.
#define DISPATCHER_FUNCTION(name) Bind<decltype(&name)>(#name)

namespace cryptoproviders {
namespace {

constexpr char kDispatcherFile[] = "CipherHub.dll";
constexpr std::int32_t kInitModeWithSettingsFile = 2;
// These language values go as the first argument of InitializeLib; 0x09 and 0x19 are the Windows
// primary language ids of English and Russian.
constexpr std::uint16_t kEnglish = 0x09;
constexpr std::uint16_t kRussian = 0x19;

}  // namespace

std::unique_ptr<Dispatcher> Dispatcher::Open(const std::string& settingsFile, bool russian, std::string& error,
                                             std::string& warning) {
  const std::string path = compat::GetProgramDir() + "/" + kDispatcherFile;
  compat::ModuleLoadError loadError;
  compat::Module library = compat::Module::Load(path, &loadError);
  if (!library) {
    error = "cannot load " + path + ": " + loadError.text;
    return nullptr;
  }
  std::unique_ptr<Dispatcher> dispatcher(new Dispatcher(std::move(library)));
  auto initialize = dispatcher->DISPATCHER_FUNCTION(CPDAPI_InitializeLib);
  // Providers calls the enumerate pointer without a null check, so this check is what allows that.
  if (initialize == nullptr || dispatcher->DISPATCHER_FUNCTION(CPDAPI_EnumCryptoProviders) == nullptr) {
    error = path + " is not the dispatcher this program knows";
    return nullptr;
  }
  // The buffer starts zeroed, so if the dispatcher writes no message, error or warning ends up
  // empty.
  std::array<char, 1024> err{};
  const std::string file = compat::Utf8ToCp1251(settingsFile);
  if (initialize(russian ? kRussian : kEnglish, 1, 1, nullptr, kInitModeWithSettingsFile, nullptr, nullptr,
                 file.c_str(), nullptr, 0, nullptr, nullptr, err.data(), static_cast<std::int32_t>(err.size())) != 1) {
    error = compat::Cp1251ToUtf8(err.data());
    return nullptr;
  }
  // Initialization can succeed and still leave a message in err; it is passed on as the warning.
  warning = compat::Cp1251ToUtf8(err.data());
  return dispatcher;
}

Dispatcher::~Dispatcher() {
  if (auto uninitialize = DISPATCHER_FUNCTION(CPDAPI_UninitializeLib)) uninitialize(nullptr, 0, nullptr, nullptr);
}

std::vector<ProviderRecord> Dispatcher::Providers() const {
  auto enumerate = DISPATCHER_FUNCTION(CPDAPI_EnumCryptoProviders);
  std::vector<ProviderRecord> providers;
  ProviderRecord record{};
  record.tag = kProviderRecordTag;
  // Indexes count up from 0 until the call returns anything but 1. The same record, with its tag
  // set once, is reused for each call; push_back copies it, so every element keeps its own
  // provider's values.
  for (std::int32_t i = 0; enumerate(i, &record, sizeof record) == 1; ++i) providers.push_back(record);
  return providers;
}

std::string Dispatcher::ShowProviderList(std::int32_t filter) const {
  std::array<char, 1024> name{};
  // A return other than 1 gives an empty string, so the caller sees no choice and a failure alike.
  if (DISPATCHER_FUNCTION(CPDAPI_ConfigCryptoProviders)(nullptr, name.data(), static_cast<std::int32_t>(name.size()),
                                                        filter) != 1) {
    return {};
  }
  return compat::Cp1251ToUtf8(name.data());
}

}  // namespace cryptoproviders
