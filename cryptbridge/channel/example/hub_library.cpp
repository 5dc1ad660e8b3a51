/*
 * Loads the dispatcher library from the running program's own folder, starts it with a settings
 * file, starts one provider by id through it and registers the caller's key validator with that
 * provider. Each HUB_CALL looks its function up by name through Hub::Symbol, so the Hub must
 * outlive every call and every ProviderBlock made from it. A ProviderBlock reuses one block of the
 * provider's heap across calls and frees it through that provider.
 */
#include "hub_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

namespace channel_example {
namespace {

constexpr std::uint32_t kProviderId = 11;
constexpr std::uint16_t kEnglish = 0x09;
constexpr std::int32_t kWithSettingsFile = 2;
constexpr std::uint32_t kKeyValidator = 2;

// Resolves the /proc/self/exe link, so the executable's real folder is found whatever the working
// directory is.
std::string ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

}  // namespace

std::unique_ptr<Hub> Hub::Open(const std::string& hubSettings, KeyValidatorFunction validator, std::string& error) {
  const std::string path = ProgramFolder() + "/CipherHub.dll";
  // RTLD_NOW resolves all of the module's symbols here, so an incomplete library fails at load
  // instead of at its first call.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    error = dlerror();
    return nullptr;
  }
  // From here on the Hub owns the module, so each early return below destroys the Hub and unloads
  // the module.
  std::unique_ptr<Hub> hub(new Hub(module));
  ErrorText err;
  if (HUB_CALL(*hub, CPDAPI_InitializeLib)(kEnglish, 1, 1, nullptr, kWithSettingsFile, nullptr, nullptr,
                                           hubSettings.c_str(), nullptr, 0, nullptr, nullptr, err.text,
                                           err.size()) != 1) {
    error = err.text;
    return nullptr;
  }
  hub->provider_ = HUB_CALL(*hub, CPDAPI_InitCryptoProviderById)(kProviderId, kEnglish, 1, 1, nullptr,
                                                                 kWithSettingsFile, nullptr, nullptr, nullptr,
                                                                 nullptr, 0, nullptr, nullptr, err.text, err.size());
  if (hub->provider_ == nullptr) {
    error = err.text;
    return nullptr;
  }
  if (HUB_CALL(*hub, CPDAPI_SetKeyHandler)(hub->provider_, kKeyValidator,
                                           reinterpret_cast<CpdHandlerFunction>(validator), nullptr, 0, nullptr,
                                           nullptr, err.text, err.size()) != 1) {
    error = err.text;
    return nullptr;
  }
  return hub;
}

Hub::~Hub() {
  HUB_CALL(*this, CPDAPI_UninitializeLib)(nullptr, 0, nullptr, nullptr);
  dlclose(module_);
}

void* Hub::Symbol(const char* name) const { return dlsym(module_, name); }

ProviderBlock::~ProviderBlock() {
  if (block_ != nullptr) HUB_CALL(hub_, CPDAPI_FreeMemory)(hub_.provider(), block_, nullptr, 0, nullptr, nullptr, nullptr, 0);
}

// Example: a call that returns 300 bytes leaves capacity at least 300, so the next Length() offers
// the provider that many bytes of the reused block.
std::string_view ProviderBlock::Contents() {
  // The block holds at least what it came back with.
  capacity_ = std::max(capacity_, length_);
  return block_ != nullptr ? std::string_view(static_cast<const char*>(block_), static_cast<std::size_t>(length_))
                           : std::string_view();
}

}  // namespace channel_example
