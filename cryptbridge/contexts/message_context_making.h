// Making Message-PRO contexts: signing and checking (modes 1 and 2),
// decryption and encryption (modes 5 and 6).
#pragma once

#include "cryptbridge/contexts/context_parameters.h"
#include "cryptbridge/contexts/context_records.h"

namespace cryptbridge {

// What the context is made for and in which language it speaks.
struct ContextRequest {
  std::int32_t usageMode;
  winsupport::Language language;
  void* userData;
  std::string settingsFile;
};

// The new, registered context; null with the reason in err.
MessageContext* MakeSigningContext(const ContextRequest& request, ContextParameters& parameters,
                                   const winsupport::ErrorBuffer& err);
MessageContext* MakeCipherContext(const ContextRequest& request, ContextParameters& parameters,
                                  const winsupport::ErrorBuffer& err);

// Releases the library context and the record of a message context taken
// from the registry.
void FreeMessageContext(MessageContext* context);

}  // namespace cryptbridge
