// The secure channel as a client program uses it: "CipherHub.dll" loaded from
// the program's folder, the provider "cryptbridge" (id 11) initialized through
// it, and one channel context whose handshake and records travel over a TCP
// link that the program owns. The provider never touches the network.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cipherhub/interface/cipherhub_api.h"
#include "tcp_link.h"

namespace channel_example {

class Hub {
 public:
  // Null with the reason in error when the dispatcher or the provider does not start.
  static std::unique_ptr<Hub> Open(const std::string& hubSettings, std::string& error);
  ~Hub();
  Hub(const Hub&) = delete;
  Hub& operator=(const Hub&) = delete;

  template <typename Function>
  Function Bind(const char* name) const {
    return reinterpret_cast<Function>(Symbol(name));
  }
  CpdProviderHandle provider() const { return provider_; }

 private:
  explicit Hub(void* module) : module_(module) {}
  void* Symbol(const char* name) const;

  void* module_;
  CpdProviderHandle provider_ = nullptr;
};

#define HUB_CALL(hub, name) (hub).Bind<decltype(&name)>(#name)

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
  // Handed to every call and grown by the provider when too small; released once at the end.
  void* block_ = nullptr;
  std::int32_t capacity_ = 0;
  // Bytes of the peer's next record, which has not come whole yet.
  std::string pending_;
  // Data that came with the end of the handshake.
  std::string early_;
  std::string error_;
};

}  // namespace channel_example
