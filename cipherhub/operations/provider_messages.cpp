/*
 * Writes the message for a registered provider that lacks a called function, naming both into the
 * error buffer.
 */
#include "cipherhub/operations/provider_messages.h"

namespace cipherhub {

void ReportNotSupported(ErrorBuffer err, const ProviderEntry& entry, const char* function) {
  winsupport::FormatError(err.text, err.length, "Crypto provider \"%s\" not support function [%s]",
                          entry.providerName.c_str(), function);
}

}  // namespace cipherhub
