// cryptoproviders: manages the crypto providers of a dispatcher settings file
// through the dispatcher's own dialogs, or prints them.
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "dispatcher.h"
#include "options.h"
#include "provider_table.h"

namespace cryptoproviders {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

int Fail(const std::string& message) {
  std::cerr << "cryptoproviders: " << message << "\n";
  return kFailed;
}

// Whether a host can show the dialog: a desktop, or a script that plays the user.
bool DialogsCanBeShown() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "TAVO_DIALOG_SCRIPT", "TAVO_DIALOG_HOST"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

int Run(const Options& options) {
  namespace fs = std::filesystem;
  const fs::path settingsFile = fs::absolute(options.settingsFile);
  if (options.list && !fs::is_regular_file(settingsFile)) return Fail(settingsFile.string() + ": no such settings file");
  if (!options.list && !DialogsCanBeShown()) {
    return Fail("no desktop to show the provider list on (DISPLAY is not set); --list prints the providers");
  }
  // Relative module and settings paths in the file start where the file is.
  std::error_code error;
  fs::current_path(settingsFile.parent_path(), error);
  if (error) return Fail(settingsFile.parent_path().string() + ": " + error.message());

  std::string failure, warning;
  const std::unique_ptr<Dispatcher> dispatcher = Dispatcher::Open(settingsFile.string(), options.russian, failure, warning);
  if (!dispatcher) return Fail(failure);
  if (!warning.empty()) std::cerr << "cryptoproviders: " << settingsFile.string() << ": " << warning << "\n";

  if (options.list) {
    const std::vector<ProviderRecord> providers = dispatcher->Providers();
    if (providers.empty()) {
      std::cout << "No crypto providers are registered in " << settingsFile.string() << ".\n";
    } else {
      std::cout << ProviderTable(providers);
    }
    return kDone;
  }
  const std::string chosen = dispatcher->ShowProviderList(options.filter);
  if (!chosen.empty()) std::cout << chosen << "\n";
  return kDone;
}

}  // namespace
}  // namespace cryptoproviders

int main(int argc, char** argv) {
  const std::optional<cryptoproviders::Options> options =
      cryptoproviders::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::cerr << cryptoproviders::kUsage;
    return cryptoproviders::kUsageError;
  }
  if (options->help) {
    std::cout << cryptoproviders::kUsage;
    return 0;
  }
  return cryptoproviders::Run(*options);
}
