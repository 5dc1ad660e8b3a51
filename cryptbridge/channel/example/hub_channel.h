// The secure channel as a client program uses it: one channel context of the
// provider, whose handshake and records travel over a TCP link that the
// program owns. The provider never touches the network.
#pragma once

#include <string>
#include <string_view>

#include "hub_library.h"
#include "tcp_link.h"

namespace channel_example {

class SecureChannel {
 public:
  // A server-side context (usage mode 3, which lets the key validator judge
  // the client) or a client-side one (4), from the provider's settings file.
  SecureChannel(const Hub& hub, bool server);
  ~SecureChannel();
  SecureChannel(const SecureChannel&) = delete;
  SecureChannel& operator=(const SecureChannel&) = delete;

  bool Made() const { return context_ != nullptr; }
  bool Handshake(const TcpLink& link);
  // Encrypts the data and sends the records.
  bool Send(const TcpLink& link, std::string_view data);
  // Receives the peer's next whole records and appends their plaintext.
  bool Receive(const TcpLink& link, std::string& plaintext);
  // Why the last step failed.
  const std::string& Error() const { return error_; }

 private:
  // One handshake or data call into the reusable output block.
  using Call = std::int32_t (*)(const Hub&, CpdCryptoContext, std::string_view, void**, std::int32_t*, char*,
                                std::int32_t);
  std::int32_t Run(Call call, std::string_view input, std::string& output);

  const Hub& hub_;
  CpdCryptoContext context_ = nullptr;
  ProviderBlock output_;
  // Bytes of the peer's next record, which has not come whole yet.
  std::string pending_;
  // Data that came with the end of the handshake.
  std::string early_;
  std::string error_;
};

}  // namespace channel_example
