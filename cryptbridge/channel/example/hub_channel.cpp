#include "hub_channel.h"

#include "cipherhub/interface/provider_api.h"

namespace channel_example {
namespace {

constexpr std::uint16_t kEnglish = 0x09;
constexpr std::uint32_t kServerUsage = 3;
constexpr std::uint32_t kClientUsage = 4;
constexpr std::int32_t kFromSettings = 2;
constexpr int kHandshakeRounds = 100;
constexpr std::size_t kRecordHeader = 5;

std::int32_t HandshakeCall(const Hub& hub, CpdCryptoContext context, std::string_view input, void** block,
                           std::int32_t* length, char* err, std::int32_t errLen) {
  return HUB_CALL(hub, CPDAPI_HandShake)(hub.provider(), context, nullptr, input.data(),
                                         static_cast<std::int32_t>(input.size()), block, length, nullptr, 0, nullptr,
                                         nullptr, err, errLen);
}

std::int32_t EncryptCall(const Hub& hub, CpdCryptoContext context, std::string_view input, void** block,
                         std::int32_t* length, char* err, std::int32_t errLen) {
  return HUB_CALL(hub, CPDAPI_EnCryptData)(hub.provider(), context, input.data(),
                                           static_cast<std::uint32_t>(input.size()), block, length, nullptr, 0,
                                           nullptr, nullptr, err, errLen);
}

std::int32_t DecryptCall(const Hub& hub, CpdCryptoContext context, std::string_view input, void** block,
                         std::int32_t* length, char* err, std::int32_t errLen) {
  return HUB_CALL(hub, CPDAPI_DeCryptData)(hub.provider(), context, input.data(),
                                           static_cast<std::uint32_t>(input.size()), block, length, nullptr, 0,
                                           nullptr, nullptr, err, errLen);
}

}  // namespace

SecureChannel::SecureChannel(const Hub& hub, bool server) : hub_(hub), output_(hub) {
  ErrorText err;
  context_ = HUB_CALL(hub_, CPDAPI_NewCryptoContext)(hub_.provider(), server ? kServerUsage : kClientUsage, kEnglish,
                                                     1, 1, nullptr, kFromSettings, nullptr, nullptr, nullptr,
                                                     nullptr, 0, nullptr, nullptr, err.text, err.size());
  if (context_ == nullptr) error_ = err.text;
}

SecureChannel::~SecureChannel() {
  if (context_ != nullptr) {
    HUB_CALL(hub_, CPDAPI_FreeCryptoContext)(hub_.provider(), context_, nullptr, 0, nullptr, nullptr, nullptr, 0);
  }
}

std::int32_t SecureChannel::Run(Call call, std::string_view input, std::string& output) {
  ErrorText err;
  const std::int32_t status = call(hub_, context_, input, output_.Block(), output_.Length(), err.text, err.size());
  if (status == kCpdStatusFailed) {
    error_ = err.text;
    return status;
  }
  output.assign(output_.Contents());
  return status;
}

// The provider answers each call with what to do next: send its output (8),
// wait for the peer (4), or carry on with data (2).
bool SecureChannel::Handshake(const TcpLink& link) {
  std::string input;
  for (int round = 0; round < kHandshakeRounds; ++round) {
    std::string output;
    const std::int32_t status = Run(&HandshakeCall, input, output);
    input.clear();
    // Records the peer sent right behind its last handshake message went in
    // with it; the provider hands their data out to the first data call.
    if (status == kCpdStatusDone) return Run(&DecryptCall, "", early_) == kCpdStatusDone;
    if (status == kCpdStatusReplyReady) {
      if (!link.Send(output)) break;
    } else if (status == kCpdStatusNeedInput) {
      input = link.Receive();
      if (input.empty()) break;
    } else {
      return false;
    }
  }
  if (error_.empty()) error_ = "the peer went away during the handshake";
  return false;
}

bool SecureChannel::Send(const TcpLink& link, std::string_view data) {
  std::string records;
  if (Run(&EncryptCall, data, records) != kCpdStatusDone) return false;
  if (link.Send(records)) return true;
  error_ = "the peer went away";
  return false;
}

namespace {

// The length of the whole records at the start of the bytes: a record is a
// 5-byte header whose last two bytes give the length of what follows.
std::size_t WholeRecords(std::string_view bytes) {
  std::size_t whole = 0;
  while (bytes.size() - whole >= kRecordHeader) {
    const auto high = static_cast<unsigned char>(bytes[whole + 3]);
    const auto low = static_cast<unsigned char>(bytes[whole + 4]);
    const std::size_t record = kRecordHeader + (static_cast<std::size_t>(high) << 8 | low);
    if (bytes.size() - whole < record) break;
    whole += record;
  }
  return whole;
}

}  // namespace

// TCP hands over records in whatever pieces it likes; the provider is given
// whole records only, and the rest waits for the bytes that complete it.
bool SecureChannel::Receive(const TcpLink& link, std::string& plaintext) {
  if (!early_.empty()) {
    plaintext += early_;
    early_.clear();
    return true;
  }
  std::size_t whole = 0;
  while ((whole = WholeRecords(pending_)) == 0) {
    const std::string bytes = link.Receive();
    if (bytes.empty()) {
      error_ = "the peer went away";
      return false;
    }
    pending_ += bytes;
  }
  std::string data;
  const std::int32_t status = Run(&DecryptCall, std::string_view(pending_).substr(0, whole), data);
  pending_.erase(0, whole);
  if (status != kCpdStatusDone) return false;
  plaintext += data;
  return true;
}

}  // namespace channel_example
