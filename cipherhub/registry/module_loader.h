// Loading one provider module and accepting it against the provider contract.
#pragma once

#include <memory>
#include <string>

#include "cipherhub/registry/load_messages.h"
#include "cipherhub/registry/provider_entry.h"

namespace cipherhub {

// Where a module comes from: a settings section, or the management dialog.
struct ModuleSource {
  std::string sectionName;
  std::string module;        // the "Module" value as written
  std::string settingsFile;  // the "IniFile" value as written; may be empty
};

// What loading needs of the dispatcher.
struct LoadContext {
  std::string baseDirectory;  // relative paths are resolved here
  LanguageInfo* language;     // handed to the provider as provider parameter 4
};

// Loads the module, checks it (identity, protocol version, usage mode, the
// required functions) and gives it the language. A rejected module is unloaded
// again and null is returned; the reason, where there is a message for it, goes
// to err. The caller owns the accepted entry.
std::unique_ptr<ProviderEntry> LoadProviderModule(const ModuleSource& source, const LoadContext& context,
                                                  ErrorBuffer err);

}  // namespace cipherhub
