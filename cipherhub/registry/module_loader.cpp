#include "cipherhub/registry/module_loader.h"

#include <cstring>

#include "winsupport/path_helpers.h"

namespace cipherhub {
namespace {

bool IsSignMode(std::int32_t mode) { return mode == kCpdUsageSign || mode == kCpdUsageSignAndCipher; }
bool IsCipherMode(std::int32_t mode) { return mode == kCpdUsageCipher || mode == kCpdUsageSignAndCipher; }

// The identity calls take no arguments that mean anything to the dispatcher.
template <typename Identity>
auto AskIdentity(Identity function) {
  return function(nullptr, 0, nullptr, nullptr, nullptr, 0);
}

// The contract checks in their order: a module without one of the required
// functions is rejected without a message.
bool AcceptModule(ProviderEntry& entry, ErrorBuffer err) {
  ProviderFunctions& f = entry.functions;
  BindCommonFunctions(entry.module, f);

  if (f.getProviderVersion == nullptr) return false;
  entry.protocolVersion = AskIdentity(f.getProviderVersion);
  if (entry.protocolVersion > kCpdProtocolVersion) {
    ReportVersionNotSupported(err, entry.modulePath, entry.protocolVersion);
    return false;
  }

  if (f.getProviderId == nullptr) return false;
  entry.providerId = AskIdentity(f.getProviderId);
  if (f.getProviderName == nullptr) return false;
  // A module that names no provider cannot be told apart from others.
  const char* name = AskIdentity(f.getProviderName);
  if (name == nullptr) return false;
  entry.providerName.assign(name, strnlen(name, kNameLimit));
  if (f.getProviderUsageMode == nullptr) return false;
  entry.usageMode = AskIdentity(f.getProviderUsageMode);

  if (!IsSignMode(entry.usageMode) && !IsCipherMode(entry.usageMode)) {
    ReportWrongUsageMode(err, entry.modulePath, entry.usageMode);
    return false;
  }
  if (IsSignMode(entry.usageMode)) BindSignFunctions(entry.module, f);
  if (IsCipherMode(entry.usageMode)) BindCipherFunctions(entry.module, f);

  return f.setProviderParam != nullptr;
}

}  // namespace

std::unique_ptr<ProviderEntry> LoadProviderModule(const ModuleSource& source, const LoadContext& context,
                                                  ErrorBuffer err) {
  if (source.module.empty()) return nullptr;
  auto entry = std::make_unique<ProviderEntry>();
  entry->modulePath = winsupport::CombinePath(context.baseDirectory, source.module);
  if (!winsupport::FileExists(entry->modulePath)) {
    ReportModuleNotFound(err, entry->modulePath);
    return nullptr;
  }
  compat::ModuleLoadError loadError;
  entry->module = compat::Module::Load(winsupport::FileSystemName(entry->modulePath), &loadError);
  if (!entry->module) {
    ReportModuleNotLoadable(err, source.module, loadError.code);
    return nullptr;
  }
  if (!AcceptModule(*entry, err)) return nullptr;

  entry->sectionName = source.sectionName.substr(0, kNameLimit);
  if (!source.settingsFile.empty()) {
    entry->settingsFile = winsupport::CombinePath(context.baseDirectory, source.settingsFile);
  }
  entry->tag = kEntryTag;
  // The provider's answer does not matter: a provider that keeps its own
  // language still works.
  entry->functions.setProviderParam(kCpdParamLanguage, context.language, nullptr, nullptr, nullptr, 0);
  return entry;
}

}  // namespace cipherhub
