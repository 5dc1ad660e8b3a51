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

// The piece of length bytes that starts at offset.
int PieceAt(std::uint32_t length, std::uint32_t offset) {
  return static_cast<int>(std::min<std::uint32_t>(length - offset, kChannelPieceSize));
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
  const auto* bytes = static_cast<const char*>(data);
  std::array<char, kChannelPieceSize> work;
  // At least one call, so that what waits to be sent (an alert) goes out even without data.
  std::uint32_t offset = 0;
  do {
    const int piece = PieceAt(length, offset);
    const char* input = bytes != nullptr ? bytes + offset : nullptr;
    int inputLength = piece;
    for (;;) {
      int produced = kChannelPieceSize;
      int written;
      {
        std::lock_guard lock(channel.lock);
        written = ssl.SPRO_SslWrite(channel.connection, input, inputLength, work.data(), &produced);
      }
      if (written != SPRO_RESULT_DONE && written != SPRO_RESULT_OUTPUT) {
        WriteSslProFailure(err, kEncryptOperation, kEncryptStep);
        return kCpdStatusFailed;
      }
      if (!Append(output, work.data(), produced, channel, err)) return kCpdStatusFailed;
      if (written == SPRO_RESULT_DONE) break;
      // More records wait for the work buffer: fetch them without new data.
      input = nullptr;
      inputLength = 0;
    }
    offset += static_cast<std::uint32_t>(piece);
  } while (offset < length);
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
  const auto* bytes = static_cast<const char*>(records);
  std::array<char, kChannelPieceSize> work;
  int read = SPRO_RESULT_DONE;
  // At least one call, so that data the connection holds from before comes out.
  std::uint32_t offset = 0;
  do {
    const int piece = PieceAt(length, offset);
    const char* input = bytes != nullptr ? bytes + offset : nullptr;
    int inputLength = piece;
    for (;;) {
      int produced = kChannelPieceSize;
      int alert = 0;
      {
        std::lock_guard lock(channel.lock);
        read = ssl.SPRO_SslRead(channel.connection, input, inputLength, work.data(), &produced, &alert);
      }
      // Data that came before the peer's close is handed out first; the next call reports the close.
      if (read == SPRO_RESULT_CLOSED && output.Size() > 0) break;
      if ((alert != 0 && ssl.SPRO_SslIsAlertFatal(alert) != 0) ||
          (read != SPRO_RESULT_DONE && read != SPRO_RESULT_NEED_INPUT)) {
        WriteSslProFailure(err, kDecryptOperation, kDecryptStep, read == SPRO_RESULT_CLOSED ? kPeerClosed : nullptr);
        return kCpdStatusFailed;
      }
      if (!Append(output, work.data(), produced, channel, err)) return kCpdStatusFailed;
      // Plaintext that did not fit the work buffer waits in the connection.
      if (read != SPRO_RESULT_DONE || produced < kChannelPieceSize) break;
      input = nullptr;
      inputLength = 0;
    }
    offset += static_cast<std::uint32_t>(piece);
  } while (offset < length);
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
