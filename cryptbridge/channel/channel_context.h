// The channel context: one TLS connection of SSL-PRO with the context, key
// carrier, private key and certificate it was made from. Its leading fields,
// up to the lock, are part of the interface.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "sslpro.h"
#include "winsupport/language.h"

namespace cryptbridge {

// Input is fed to SSL-PRO, and its output taken, in pieces of this size.
inline constexpr int kChannelPieceSize = 16384;

// Where a connection stands for the data calls; the handshake moves it on.
enum class ChannelState { kHandshaking, kEstablished, kRefused };

struct ChannelContext {
  std::int32_t tag;         // kChannelContextTag
  std::int32_t usageMode;   // kUsageChannelPeer or kUsageChannel
  std::int32_t serverSide;  // 1 for kUsageChannelPeer
  char settingsPath[512];
  std::int32_t providerId;
  char providerName[32];
  std::uint16_t primaryLanguage;
  std::uint16_t subLanguage;
  std::uint16_t resourceSubLanguage;
  void* userData;  // the caller's, kept for it
  SPRO_SSL_CTX* sslContext;
  SPRO_SSL* connection;
  SPRO_PSE* carrier;
  SPRO_PRIVATE_KEY* privateKey;
  SPRO_CERT* certificate;
  // Held around every SSL-PRO call on the connection, so that a caller may
  // drive one connection from several threads.
  std::mutex lock;

  // The provider's own from here on.
  std::atomic<ChannelState> state{ChannelState::kHandshaking};
  // What the password prompts of the carrier and the key are registered with;
  // they read it when SSL-PRO asks, so it lives as long as the objects.
  std::string carrierPromptName;
  std::string keyPromptName;
};

// The live channel context, or null.
ChannelContext* AsChannelContext(void* context);

winsupport::Language ChannelLanguage(const ChannelContext& channel);

// Releases the SSL-PRO objects the record holds (a server-side connection's
// session first, so that it is never resumed) and clears their fields.
void ReleaseChannelObjects(ChannelContext& channel);

}  // namespace cryptbridge
