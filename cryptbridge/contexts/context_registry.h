// The contexts that are alive: a pointer is a context only while it is
// registered here, whatever its bytes say, so a stray or freed pointer is
// refused without being read.
#pragma once

#include <cstdint>

#include "cryptbridge/contexts/context_records.h"
#include "winsupport/language.h"

namespace cryptbridge {

void RegisterContext(const void* context);
void UnregisterContext(const void* context);

// The context's tag when it is alive (kMessageContextTag or kChannelContextTag), else 0.
std::int32_t LiveContextKind(const void* context);

// The live message context, or null.
MessageContext* AsMessageContext(void* context);

// The live message context, no longer registered, or null: of the callers
// that release one context at the same time only one gets it.
MessageContext* TakeMessageContext(void* context);

// The language messages about the context are written in.
winsupport::Language ContextLanguage(const ContextHeader& context);

}  // namespace cryptbridge
