// Channel contexts of the provider module as a client meets them: made through
// the real dispatcher from ChannelParams records or the provider's settings,
// their handshakes and records driven through CPDAPI_HandShake,
// CPDAPI_EnCryptData and CPDAPI_DeCryptData. Key carriers and certificates
// come from the test PKI; the carrier password is typed through the scripted
// dialog host or given in the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge_fixture.h"
#include "cryptbridge/channel/channel_api.h"
#include "endpoint.h"
#include "socket_io.h"

namespace channeltest {

using sslpro_test::CarrierIdentity;

inline constexpr std::uint32_t kServerUsage = 3;
inline constexpr std::uint32_t kClientUsage = 4;
inline constexpr std::int32_t kFromSettings = 2;
inline constexpr std::int32_t kFromRecord = 4;
inline constexpr std::int32_t kFromCallback = 5;
inline constexpr std::uint32_t kKeyValidatorType = 2;

// Results of handshake and data calls.
inline constexpr std::int32_t kFailed = 1;
inline constexpr std::int32_t kDone = 2;
inline constexpr std::int32_t kNeedInput = 4;
inline constexpr std::int32_t kReplyReady = 8;

// The GOST PKI of the tests, made once per test program: a CA with a current
// CRL that revokes `revoked`, carriers with certificates of its, and a
// stranger whose CA nobody trusts.
struct GostPki {
  testpki::Credentials ca;
  std::string crl;
  CarrierIdentity client;
  CarrierIdentity server;
  CarrierIdentity revoked;
  CarrierIdentity expired;
  testpki::Credentials otherCa;
  CarrierIdentity stranger;
};
const GostPki& Pki();

// The folder the material of the whole program lives in.
const std::filesystem::path& MaterialFolder();

// A record of the version for the identity, trusting the CA file with the CRL
// file; from version 3 with the carrier password, so that nobody is asked.
ChannelParams RecordFor(const CarrierIdentity& identity, const std::string& caFile, const std::string& crlFile,
                        std::int32_t version = kChannelParamsVersion3);

// The outcome of one handshake or data call.
struct CallResult {
  std::int32_t status = 0;
  std::string output;
  std::string error;
};

// What the key validator of the tests saw, and what it answers.
struct ValidatorRecord {
  int calls = 0;
  std::int32_t size = 0;
  std::vector<std::string> texts;  // serial number, subject, issuer, valid from, valid to
  bool accept = true;
  std::string refusal;  // written to the error buffer when refusing
};

// Records into the ValidatorRecord that its argument points to.
std::int32_t RecordingValidator(CpdProviderHandle provider, void* argument, const KeyValidatorInfo* info,
                                std::int32_t size, void* argument2, void* argument3, char* err, std::int32_t errLen);

class ChannelTest : public bridgetest::BridgeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A context of the usage from the record (kind 4); the test fails without one.
  CpdCryptoContext NewChannel(std::uint32_t usage, const ChannelParams& record);
  // Any attempt; err_ tells why it failed.
  CpdCryptoContext TryNewChannel(std::uint32_t usage, std::int32_t initKind, void* record = nullptr,
                                 void* callback = nullptr, void* callbackArgument = nullptr);
  void FreeChannel(CpdCryptoContext context);
  // The test will not free the context: the module is to release it.
  void LeaveOpen(CpdCryptoContext context);
  // Frees every context, then unloads the module and starts it again.
  void Restart();

  // The channel section of the provider's settings, beside what is there.
  void WriteChannelSettings(std::string_view lines) const;

  // Makes RecordingValidator with validator_ the provider's key validator.
  void UseRecordingValidator();

  CallResult Handshake(CpdCryptoContext context, std::string_view input);
  CallResult Encrypt(CpdCryptoContext context, std::string_view data);
  CallResult Decrypt(CpdCryptoContext context, std::string_view records);

  // Both handshakes in memory until both complete; false (with the failing
  // side's call in failure) when one fails or they stall.
  bool HandshakeInMemory(CpdCryptoContext client, CpdCryptoContext server, CallResult* failure = nullptr);

  // One side's handshake over a socket until it completes; false (with the
  // last call in last) when it fails or the peer goes quiet.
  bool HandshakeOverSocket(CpdCryptoContext context, const sslpro_test::Socket& socket, CallResult* last = nullptr);

  // A client and a server of the GOST PKI with their handshake done.
  void ConnectPair(CpdCryptoContext& client, CpdCryptoContext& server);

  ValidatorRecord validator_;

 private:
  // A call that hands out a block of the provider's heap, taken over into a result.
  template <typename Call>
  CallResult Collect(Call call);

  std::vector<CpdCryptoContext> open_;
};

}  // namespace channeltest
