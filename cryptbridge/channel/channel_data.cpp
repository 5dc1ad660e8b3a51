#include "cryptbridge/channel/channel_data.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/channel/output_block.h"
#include "cryptbridge/channel/sslpro_failure.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"

namespace cryptbridge {
namespace {

using winsupport::ErrorBuffer;

constexpr char kEncryptOperation[] = "SSLPro_EnCryptData";
constexpr int kEncryptStep = 8301;
constexpr char kDecryptOperation[] = "SSLPro_DeCryptData";
constexpr int kDecryptStep = 8080;
constexpr char kNotEstablished[] = "the handshake with the peer has not completed";
constexpr char kPeerClosed[] = "the peer closed the connection";
constexpr char kIncompleteRecord[] = "Protocol error - can't decrypt data";

// Hands the input to step in pieces SSL-PRO takes at once, and at least once,
// with no bytes, for empty input: a connection may still have something to give.
// False as soon as step fails.
template <typename Step>
bool ForEachPiece(const void* data, std::uint32_t length, Step step) {
  const auto* bytes = static_cast<const char*>(data);
  std::uint32_t offset = 0;
  do {
    const int piece = static_cast<int>(std::min<std::uint32_t>(length - offset, kChannelPieceSize));
    if (!step(bytes != nullptr ? bytes + offset : nullptr, piece)) return false;
    offset += static_cast<std::uint32_t>(piece);
  } while (offset < length);
  return true;
}

// Data calls need an established channel; before, SSL-PRO would start a
// handshake of its own, and after a refusal the peer is not to be trusted.
bool Established(const ChannelContext& channel, const char* operation, int step, const ErrorBuffer& err) {
  if (channel.state == ChannelState::kEstablished) return true;
  WriteSslProFailure(err, operation, step, kNotEstablished);
  return false;
}

bool Append(OutputBlock& output, const char* bytes, int count, const ChannelContext& channel, const ErrorBuffer& err) {
  if (output.Append(bytes, count)) return true;
  WriteMessageIn(err, ChannelLanguage(channel), kMsgMemoryAllocation);
  return false;
}

}  // namespace

std::int32_t EncryptForPeer(ChannelContext& channel, const void* data, std::uint32_t length, void** result,
                            std::int32_t* resultLength, const ErrorBuffer& err) {
  if (!Established(channel, kEncryptOperation, kEncryptStep, err)) return kCpdStatusFailed;
  OutputBlock output(result, resultLength);
  if (!output.Usable() || (data == nullptr && length > 0)) {
    WriteMessageIn(err, ChannelLanguage(channel), kMsgWrongInitParameters);
    return kCpdStatusFailed;
  }
  const SslProEntries& ssl = SslPro();
  std::array<char, kChannelPieceSize> work;
  // Even without data, what waits to be sent (an alert) goes out.
  const bool done = ForEachPiece(data, length, [&](const char* input, int inputLength) {
    for (;;) {
      int produced = kChannelPieceSize;
      int written;
      {
        std::lock_guard lock(channel.lock);
        written = ssl.SPRO_SslWrite(channel.connection, input, inputLength, work.data(), &produced);
      }
      if (written != SPRO_RESULT_DONE && written != SPRO_RESULT_OUTPUT) {
        WriteSslProFailure(err, kEncryptOperation, kEncryptStep);
        return false;
      }
      if (!Append(output, work.data(), produced, channel, err)) return false;
      if (written == SPRO_RESULT_DONE) return true;
      // More records wait for the work buffer: fetch them without new data.
      input = nullptr;
      inputLength = 0;
    }
  });
  if (!done) return kCpdStatusFailed;
  output.Finish();
  return kCpdStatusDone;
}

std::int32_t DecryptFromPeer(ChannelContext& channel, const void* records, std::uint32_t length, void** result,
                             std::int32_t* resultLength, const ErrorBuffer& err) {
  if (!Established(channel, kDecryptOperation, kDecryptStep, err)) return kCpdStatusFailed;
  OutputBlock output(result, resultLength);
  if (!output.Usable() || (records == nullptr && length > 0)) {
    WriteMessageIn(err, ChannelLanguage(channel), kMsgWrongInitParameters);
    return kCpdStatusFailed;
  }
  const SslProEntries& ssl = SslPro();
  std::array<char, kChannelPieceSize> work;
  int read = SPRO_RESULT_DONE;
  // Even without input, data the connection holds from before comes out.
  const bool done = ForEachPiece(records, length, [&](const char* input, int inputLength) {
    for (;;) {
      int produced = kChannelPieceSize;
      int alert = 0;
      {
        std::lock_guard lock(channel.lock);
        read = ssl.SPRO_SslRead(channel.connection, input, inputLength, work.data(), &produced, &alert);
      }
      // Data that came before the peer's close is handed out first; the next call reports the close.
      if (read == SPRO_RESULT_CLOSED && output.Size() > 0) return true;
      if ((alert != 0 && ssl.SPRO_SslIsAlertFatal(alert) != 0) ||
          (read != SPRO_RESULT_DONE && read != SPRO_RESULT_NEED_INPUT)) {
        WriteSslProFailure(err, kDecryptOperation, kDecryptStep, read == SPRO_RESULT_CLOSED ? kPeerClosed : nullptr);
        return false;
      }
      if (!Append(output, work.data(), produced, channel, err)) return false;
      // Plaintext that did not fit the work buffer waits in the connection.
      if (read != SPRO_RESULT_DONE || produced < kChannelPieceSize) return true;
      input = nullptr;
      inputLength = 0;
    }
  });
  if (!done) return kCpdStatusFailed;
  // Input that ends inside a record is an error only when it brought no data:
  // the data of the whole records before it is not to be lost, and the rest of
  // the record waits in the connection for the next call.
  if (read == SPRO_RESULT_NEED_INPUT && output.Size() == 0) {
    err.Write(kIncompleteRecord);
    return kCpdStatusFailed;
  }
  output.Finish();
  return kCpdStatusDone;
}

}  // namespace cryptbridge
