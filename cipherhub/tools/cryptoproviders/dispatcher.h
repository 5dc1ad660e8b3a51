// The dispatcher as this program uses it: "CipherHub.dll" from the program's
// folder, initialized with one settings file, uninitialized and unloaded with
// the object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cipherhub/interface/cipherhub_api.h"
#include "compat/module.h"

namespace cryptoproviders {

class Dispatcher {
 public:
  // Null, with the reason in error (UTF-8), when the library does not load or
  // initialize. settingsFile is a file-system name; warning gets the last
  // message of loading the providers, if there was one.
  static std::unique_ptr<Dispatcher> Open(const std::string& settingsFile, bool russian, std::string& error,
                                          std::string& warning);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // The registered providers in registration order.
  std::vector<ProviderRecord> Providers() const;

  // Shows the provider list; the name of the provider chosen (UTF-8), or nothing.
  std::string ShowProviderList(std::int32_t filter) const;

 private:
  explicit Dispatcher(compat::Module library) : library_(std::move(library)) {}

  template <typename Function>
  Function Bind(const char* name) const {
    return reinterpret_cast<Function>(library_.Symbol(name));
  }

  compat::Module library_;
};

}  // namespace cryptoproviders
