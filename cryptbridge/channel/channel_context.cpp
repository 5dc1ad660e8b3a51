/*
 * Finds channel contexts by the kind the context registry reports for them, builds a channel's
 * language from its three language fields, and releases a connection's SSL-PRO objects, the
 * connection before its SSL context, then carrier, private key and certificate. Each field is
 * swapped to null as it is passed to its free call, so a second release passes only nulls.
 */
#include "cryptbridge/channel/channel_context.h"

#include <utility>

#include "cryptbridge/contexts/context_records.h"
#include "cryptbridge/contexts/context_registry.h"
#include "cryptbridge/frame/vendor_libraries.h"

namespace cryptbridge {

ChannelContext* AsChannelContext(void* context) {
  // Null for a context that is not live or of another kind.
  return LiveContextKind(context) == kChannelContextTag ? static_cast<ChannelContext*>(context) : nullptr;
}

winsupport::Language ChannelLanguage(const ChannelContext& channel) {
  return {channel.primaryLanguage, channel.subLanguage, channel.resourceSubLanguage};
}

void ReleaseChannelObjects(ChannelContext& channel) {
  const SslProEntries& ssl = SslPro();
  if (channel.connection != nullptr && channel.serverSide != 0) ssl.SPRO_SslSessionRemove(channel.connection);
  ssl.SPRO_SslFree(std::exchange(channel.connection, nullptr));
  ssl.SPRO_SslCtxFree(std::exchange(channel.sslContext, nullptr));
  ssl.SPRO_PSEFree(std::exchange(channel.carrier, nullptr));
  ssl.SPRO_PrivateKeyFree(std::exchange(channel.privateKey, nullptr));
  ssl.SPRO_CertFree(std::exchange(channel.certificate, nullptr));
}

}  // namespace cryptbridge
