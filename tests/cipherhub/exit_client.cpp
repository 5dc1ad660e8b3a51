// A client of the dispatcher that initializes it and one provider and then
// leaves the way it is told:
//   exit_client <dispatcher module> <settings file> <provider id> <way>
//   KeepLoaded              returns from main with everything initialized and loaded
//   DeInitProvider          uninitializes the provider, keeps the dispatcher loaded
//   Unload                  unloads the dispatcher without uninitializing anything
//   UninitializeAndUnload   uninitializes the dispatcher, then unloads it
// Exits 0, or 2 with the reason on standard output when a step fails.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "cipherhub/interface/cipherhub_api.h"

namespace {

// The initialization mode in which the dispatcher requires a settings file.
constexpr std::int32_t kInitModeWithSettingsFile = 2;

int Fail(const char* step, const char* err = "") {
  std::printf("%s failed %s\n", step, err);
  return 2;
}

// The dispatcher function of that name, or null.
template <typename Function>
Function Bind(void* hub, const char* name) {
  return reinterpret_cast<Function>(dlsym(hub, name));
}
#define BIND(hub, name) Bind<decltype(&name)>(hub, #name)

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return Fail("usage");
  const std::string_view way = argv[4];
  if (way != "KeepLoaded" && way != "DeInitProvider" && way != "Unload" && way != "UninitializeAndUnload") {
    return Fail("usage");
  }
  const auto providerId = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));

  // Deliberately no RAII: how the module is left is what this client is for.
  void* hub = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (hub == nullptr) return Fail("dlopen");
  auto initializeLib = BIND(hub, CPDAPI_InitializeLib);
  auto uninitializeLib = BIND(hub, CPDAPI_UninitializeLib);
  auto initProvider = BIND(hub, CPDAPI_InitCryptoProviderById);
  auto deInitProvider = BIND(hub, CPDAPI_DeInitCryptoProviderById);
  if (!initializeLib || !uninitializeLib || !initProvider || !deInitProvider) return Fail("dlsym");

  char err[1024] = {};
  constexpr std::int32_t errLen = sizeof err;
  if (initializeLib(0x09, 1, 1, nullptr, kInitModeWithSettingsFile, nullptr, nullptr, argv[2], nullptr, 0, nullptr,
                    nullptr, err, errLen) != 1) {
    return Fail("CPDAPI_InitializeLib", err);
  }
  if (initProvider(providerId, 0x09, 1, 1, nullptr, kInitModeWithSettingsFile, nullptr, nullptr, nullptr, nullptr, 0,
                   nullptr, nullptr, err, errLen) == nullptr) {
    return Fail("CPDAPI_InitCryptoProviderById", err);
  }

  if (way == "DeInitProvider" && deInitProvider(providerId, nullptr, 0, nullptr, nullptr, err, errLen) != 1) {
    return Fail("CPDAPI_DeInitCryptoProviderById", err);
  }
  if (way == "UninitializeAndUnload") uninitializeLib(nullptr, 0, nullptr, nullptr);
  if ((way == "Unload" || way == "UninitializeAndUnload") && dlclose(hub) != 0) return Fail("dlclose");
  return 0;
}
