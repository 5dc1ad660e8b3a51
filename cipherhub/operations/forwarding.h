// The shape shared by the operations that only forward a call to a provider:
// find the provider, check that it has the function, call it with the
// caller's remaining arguments unchanged. What sets the operations apart is
// their ForwardRule.
#pragma once

#include "cipherhub/operations/provider_messages.h"
#include "cipherhub/registry/hub_state.h"

namespace cipherhub {

enum class ClearError {
  kNever,
  kFirst,       // before anything else
  kBeforeCall,  // only just before the provider is called
};

template <typename Result>
struct ForwardRule {
  const char* function;  // the provider function, named in the not-support message
  // Written when no provider is found; null writes nothing. For lookups by name
  // a printf format that may take the name.
  const char* notFound;
  Result failure;  // the result when the provider or its function is missing
  ClearError clear = ClearError::kNever;
  bool reportsMissingFunction = true;
};

// Calls the provider function Slot (a member of ProviderFunctions) of the
// entry with args, or reports and returns the rule's failure.
template <auto Slot, typename Result, typename... Args>
Result CallProvider(const EntryPtr& entry, const ForwardRule<Result>& rule, ErrorBuffer err, Args... args) {
  const auto function = entry->functions.*Slot;
  if (function == nullptr) {
    if (rule.reportsMissingFunction) ReportNotSupported(err, *entry, rule.function);
    return rule.failure;
  }
  if (rule.clear == ClearError::kBeforeCall) err.Clear();
  return function(args...);
}

template <auto Slot, typename Result, typename... Args>
Result ForwardByHandle(CpdProviderHandle handle, const ForwardRule<Result>& rule, ErrorBuffer err, Args... args) {
  if (rule.clear == ClearError::kFirst) err.Clear();
  const EntryPtr entry = TheRegistry().FindByHandle(handle);
  if (!entry) {
    if (rule.notFound != nullptr) err.Write(rule.notFound);
    return rule.failure;
  }
  return CallProvider<Slot>(entry, rule, err, args...);
}

template <auto Slot, typename Result, typename... Args>
Result ForwardByName(const char* providerName, const ForwardRule<Result>& rule, ErrorBuffer err, Args... args) {
  if (rule.clear == ClearError::kFirst) err.Clear();
  const EntryPtr entry = TheRegistry().FindByName(providerName);
  if (!entry) {
    winsupport::FormatError(err.text, err.length, rule.notFound, NameText(providerName));
    return rule.failure;
  }
  return CallProvider<Slot>(entry, rule, err, args...);
}

}  // namespace cipherhub
