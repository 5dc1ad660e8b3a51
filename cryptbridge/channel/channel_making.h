// Making and releasing channel contexts (usage modes 3 and 4).
#pragma once

#include "cryptbridge/channel/channel_context.h"
#include "cryptbridge/contexts/context_parameters.h"
#include "cryptbridge/contexts/message_context_making.h"

namespace cryptbridge {

// The new, registered context, with SSL-PRO started; null with the reason in err.
ChannelContext* MakeChannelContext(const ParameterSource& source, const ContextRequest& request,
                                   const winsupport::ErrorBuffer& err);

// Unregisters the context and releases it with everything it holds; the
// record goes even when SSL-PRO fails to release (VendorMissing passes on).
void FreeChannelContext(ChannelContext* channel);

}  // namespace cryptbridge
