// The dispatcher as a client program loads it: "CipherHub.dll" from the
// program's folder, initialized with a "tavocrypto.ini", and the provider
// "cryptbridge" (id 11) initialized through it with a key validator for the
// server side of its channels.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cipherhub/interface/cipherhub_api.h"
#include "cryptbridge/channel/channel_api.h"

namespace channel_example {

// The error buffer the dispatcher's functions fill.
struct ErrorText {
  char text[1024] = {};
  std::int32_t size() const { return static_cast<std::int32_t>(sizeof text); }
};

class Hub {
 public:
  // Null with the reason in error when the dispatcher or the provider does not start.
  static std::unique_ptr<Hub> Open(const std::string& hubSettings, KeyValidatorFunction validator, std::string& error);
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

// A block of the provider's heap handed to every call of a channel and grown
// by the provider when too small; released once, with the object.
class ProviderBlock {
 public:
  explicit ProviderBlock(const Hub& hub) : hub_(hub) {}
  ~ProviderBlock();
  ProviderBlock(const ProviderBlock&) = delete;
  ProviderBlock& operator=(const ProviderBlock&) = delete;

  // What a call wants: the block and, in, its size; out, the bytes it holds.
  void** Block() { return &block_; }
  std::int32_t* Length() {
    length_ = capacity_;
    return &length_;
  }
  // After a successful call: what the call put into the block.
  std::string_view Contents();

 private:
  const Hub& hub_;
  void* block_ = nullptr;
  std::int32_t capacity_ = 0;
  std::int32_t length_ = 0;
};

}  // namespace channel_example
