// Texts that the dispatcher's operations write when a provider is missing or
// lacks a function.
#pragma once

#include "cipherhub/registry/provider_entry.h"
#include "winsupport/error_buffer.h"

namespace cipherhub {

using winsupport::ErrorBuffer;

inline constexpr char kProviderNotInstalled[] = "Provider not installed";
inline constexpr char kProviderNotInitialized[] = "Crypto provider not initialized";

// "Crypto provider "<name>" not support function [<function>]".
void ReportNotSupported(ErrorBuffer err, const ProviderEntry& entry, const char* function);

// A provider name for a message: a null name shows as an empty text.
inline const char* NameText(const char* providerName) { return providerName != nullptr ? providerName : ""; }

}  // namespace cipherhub
