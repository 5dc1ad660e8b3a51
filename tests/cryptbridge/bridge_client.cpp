// A client of the dispatcher as an installed program sees it: "CipherHub.dll"
// loaded from the folder of the client's own executable, initialized with the
// settings file it is given, the provider of id 11 initialized, and the
// dispatcher operations run that reach the provider's crypto library. One line
// per operation: "<operation>\t<result>\t<error text>". Then it uninitializes
// and unloads the dispatcher, or with "exit" it leaves both as they are.
//   cryptbridge_client <dispatcher settings file> [exit]
// Exits 0, or 2 with the reason when the dispatcher or the provider does not start.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cipherhub/interface/cipherhub_api.h"

namespace {

constexpr std::int32_t kInitModeWithSettingsFile = 2;
constexpr std::uint32_t kBridgeId = 11;

int Fail(const char* step, const char* err = "") {
  std::printf("%s failed %s\n", step, err);
  return 2;
}

template <typename Function>
Function Bind(void* hub, const char* name) {
  return reinterpret_cast<Function>(dlsym(hub, name));
}
#define BIND(hub, name) Bind<decltype(&name)>(hub, #name)

void Report(const char* operation, std::int32_t result, const char* err) {
  std::printf("%s\t%d\t%s\n", operation, result, err);
}

}  // namespace

int main(int argc, char** argv) {
  const bool leaveLoaded = argc == 3 && std::string(argv[2]) == "exit";
  if (argc != 2 && !leaveLoaded) return Fail("usage");
  const std::string hubPath =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "CipherHub.dll").string();
  void* hub = dlopen(hubPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (hub == nullptr) return Fail("dlopen", dlerror());
  auto initializeLib = BIND(hub, CPDAPI_InitializeLib);
  auto initProvider = BIND(hub, CPDAPI_InitCryptoProviderById);
  auto getVerifyMode = BIND(hub, CPDAPI_GetCertificateVerifyMode);
  auto reloadCertificates = BIND(hub, CPDAPI_ReloadCertificates);
  auto uninitializeLib = BIND(hub, CPDAPI_UninitializeLib);
  if (!initializeLib || !initProvider || !getVerifyMode || !reloadCertificates || !uninitializeLib) {
    return Fail("dlsym");
  }

  char err[1024] = {};
  constexpr std::int32_t errLen = sizeof err;
  if (initializeLib(0x09, 1, 1, nullptr, kInitModeWithSettingsFile, nullptr, nullptr, argv[1], nullptr, 0, nullptr,
                    nullptr, err, errLen) != 1) {
    return Fail("CPDAPI_InitializeLib", err);
  }
  CpdProviderHandle provider = initProvider(kBridgeId, 0x09, 1, 1, nullptr, kInitModeWithSettingsFile, nullptr,
                                            nullptr, nullptr, nullptr, 0, nullptr, nullptr, err, errLen);
  if (provider == nullptr) return Fail("CPDAPI_InitCryptoProviderById", err);

  std::int32_t mode = -1;
  err[0] = '\0';
  Report("GetCertificateVerifyMode", getVerifyMode(provider, &mode, err, errLen), err);
  err[0] = '\0';
  Report("ReloadCertificates", reloadCertificates(provider, nullptr, nullptr, nullptr, nullptr, err, errLen), err);

  if (leaveLoaded) return 0;
  uninitializeLib(nullptr, 0, nullptr, nullptr);
  dlclose(hub);
  return 0;
}
