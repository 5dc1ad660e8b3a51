// Application data over an established channel: CPAPI_EnCryptData turns it
// into protocol records for the peer, CPAPI_DeCryptData the peer's records
// back into data.
#pragma once

#include <cstdint>

#include "cryptbridge/channel/channel_context.h"
#include "winsupport/error_buffer.h"

namespace cryptbridge {

// Both return kCpdStatusDone with the output in *result (*resultLength
// bytes), or kCpdStatusFailed with the reason in err.
std::int32_t EncryptForPeer(ChannelContext& channel, const void* data, std::uint32_t length, void** result,
                            std::int32_t* resultLength, const winsupport::ErrorBuffer& err);
std::int32_t DecryptFromPeer(ChannelContext& channel, const void* records, std::uint32_t length, void** result,
                             std::int32_t* resultLength, const winsupport::ErrorBuffer& err);

}  // namespace cryptbridge
