// CPAPI_HandShake: the handshake of a channel context, driven by the bytes the
// caller exchanges with the peer; a server-side context then lets the key
// validator judge the peer's certificate.
#include <algorithm>
#include <array>
#include <mutex>

#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/channel/channel_api.h"
#include "cryptbridge/channel/channel_context.h"
#include "cryptbridge/channel/output_block.h"
#include "cryptbridge/channel/sslpro_handles.h"
#include "cryptbridge/frame/code_address.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"

using namespace cryptbridge;
using winsupport::ErrorBuffer;

namespace {

// The operation name and step number passed to every SSL-PRO failure report in this file.
constexpr char kHandshakeOperation[] = "CPAPI_HandShake";
constexpr int kHandshakeStep = 6010;

// What the caller passes on to the key validator.
struct ValidatorArguments {
  CpdProviderHandle provider;
  void* argument;
  void* argument2;
  void* argument3;
};

// Marks the context refused and fails; since CPAPI_HandShake accepts only a context still in
// kHandshaking, a refusal is final.
std::int32_t Refuse(ChannelContext& channel) {
  channel.state = ChannelState::kRefused;
  return kCpdStatusFailed;
}

// Copies the validator out under the provider mutex, so the lock is released before the validator
// is called.
KeyValidator CurrentKeyValidator() {
  std::lock_guard lock(ProviderMutex());
  return Provider().keyValidator;
}

// True only for a buffer with room whose first byte is still the terminator; a null or zero-length
// buffer counts as not empty.
bool ErrorBufferEmpty(const ErrorBuffer& err) { return err.text != nullptr && err.length > 0 && err.text[0] == '\0'; }

// The key validator decides whether the peer of a server-side context may stay.
std::int32_t ValidatePeer(ChannelContext& channel, const ValidatorArguments& arguments, const ErrorBuffer& err) {
  const winsupport::Language language = ChannelLanguage(channel);
  const KeyValidator validator = CurrentKeyValidator();
  // Without a validator, or with one whose address is not code, the peer is refused without its
  // certificate being looked at.
  if (validator == nullptr) {
    WriteMessageIn(err, language, kMsgKeyValidatorAbsent);
    return Refuse(channel);
  }
  if (!IsCodeAddress(reinterpret_cast<const void*>(validator))) {
    WriteMessageIn(err, language, kMsgWrongKeyValidatorAddress);
    return Refuse(channel);
  }
  const SslProEntries& ssl = SslPro();
  SslProCertificate peer;
  {
    // The peer's certificate is fetched under the context's lock, the same lock that every SSL-PRO
    // call on the connection in this file takes.
    std::lock_guard lock(channel.lock);
    peer.reset(ssl.SPRO_SslGetPeerCertificate(channel.connection));
  }
  if (!peer) {
    WriteSslProFailure(err, kHandshakeOperation, kHandshakeStep, "the peer presented no certificate");
    return Refuse(channel);
  }
  // The certificate fields go to the validator as display text in KeyValidatorInfo, together with
  // the caller's three arguments and the error buffer.
  const SslProText serial(ssl.SPRO_CertGetSerialNumber(peer.get(), SPRO_TEXT_DISPLAY));
  const SslProText subject(ssl.SPRO_CertGetSubject(peer.get(), SPRO_TEXT_DISPLAY));
  const SslProText issuer(ssl.SPRO_CertGetIssuer(peer.get(), SPRO_TEXT_DISPLAY));
  const SslProText validFrom(ssl.SPRO_CertGetNotBefore(peer.get(), SPRO_TEXT_DISPLAY));
  const SslProText validTo(ssl.SPRO_CertGetNotAfter(peer.get(), SPRO_TEXT_DISPLAY));
  const KeyValidatorInfo info{1, 1, serial.get(), subject.get(), issuer.get(), validFrom.get(), validTo.get()};
  const auto judge = reinterpret_cast<KeyValidatorFunction>(validator);
  if (judge(arguments.provider, arguments.argument, &info, sizeof info, arguments.argument2, arguments.argument3,
            err.text, err.length) != 0) {
    channel.state = ChannelState::kEstablished;
    return kCpdStatusDone;
  }
  // A validator that refuses may write its own reason into err; the generic reason is written only
  // when it left the buffer untouched.
  if (ErrorBufferEmpty(err)) {
    WriteSslProFailure(err, kHandshakeOperation, kHandshakeStep, "the key validator refused the peer's certificate");
  }
  return Refuse(channel);
}

std::int32_t Completed(ChannelContext& channel, const ValidatorArguments& arguments, const ErrorBuffer& err) {
  // Only a server-side context asks the validator; a client-side one is established as soon as
  // SSL-PRO reports the handshake done.
  if (channel.serverSide != 0) return ValidatePeer(channel, arguments, err);
  channel.state = ChannelState::kEstablished;
  return kCpdStatusDone;
}

// Feeds the whole input, piece by piece, then one empty piece after a last
// piece that left SSL-PRO wanting more, so that it can tell whether the
// input held all it needed. Whatever SSL-PRO has for the peer is collected:
// a call that produced bytes returns them (kCpdStatusReplyReady) and the
// caller calls again once they are sent.
std::int32_t RunHandshake(ChannelContext& channel, const char* input, std::int32_t length, OutputBlock& output,
                          const ValidatorArguments& arguments, const ErrorBuffer& err) {
  const SslProEntries& ssl = SslPro();
  std::array<char, kChannelPieceSize> work;
  std::int32_t offset = 0;
  for (;;) {
    // Example: with input of exactly one piece and SSL-PRO answering SPRO_RESULT_NEED_INPUT, the
    // first pass feeds the piece and continues, and the second feeds an empty piece whose result
    // decides; with no input at all, one empty piece is fed.
    const int piece = std::min(length - offset, kChannelPieceSize);
    int produced = kChannelPieceSize;
    int alert = 0;
    int result;
    {
      std::lock_guard lock(channel.lock);
      result = ssl.SPRO_SslHandshake(channel.connection, input != nullptr ? input + offset : nullptr, piece,
                                     work.data(), &produced, &alert);
    }
    offset += piece;
    // A fatal alert, or any result other than done, need input or output, refuses the context;
    // non-fatal alerts pass.
    if ((alert != 0 && ssl.SPRO_SslIsAlertFatal(alert) != 0) ||
        (result != SPRO_RESULT_DONE && result != SPRO_RESULT_NEED_INPUT && result != SPRO_RESULT_OUTPUT)) {
      WriteSslProFailure(err, kHandshakeOperation, kHandshakeStep);
      return Refuse(channel);
    }
    // A failed append fails this call without refusing the context, so the state stays
    // kHandshaking.
    if (!output.Append(work.data(), produced)) {
      WriteMessageIn(err, ChannelLanguage(channel), kMsgMemoryAllocation);
      return kCpdStatusFailed;
    }
    if (offset < length || (result == SPRO_RESULT_NEED_INPUT && piece > 0)) continue;
    // Bytes for the peer come first: even when SSL-PRO reports done, they are returned, and this
    // call neither validates the peer nor marks the context established.
    if (output.Size() > 0) {
      output.Finish();
      return kCpdStatusReplyReady;
    }
    output.Finish();
    // With nothing to send, done completes the handshake, and anything else asks the caller for
    // more input.
    return result == SPRO_RESULT_DONE ? Completed(channel, arguments, err) : kCpdStatusNeedInput;
  }
}

}  // namespace

extern "C" std::int32_t CPAPI_HandShake(CpdProviderHandle provider, CpdCryptoContext context, void* validatorArgument,
                                        const void* incoming, std::int32_t incomingLength, void** reply,
                                        std::int32_t* replyLength, void*, std::int32_t, void* validatorArgument2,
                                        void* validatorArgument3, char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  ChannelContext* channel = AsChannelContext(context);
  if (channel == nullptr) {
    WriteMessage(error, kMsgWrongCryptoContextInfo);
    return kCpdStatusFailed;
  }
  OutputBlock output(reply, replyLength);
  // A null incoming buffer is accepted only with length zero, which feeds SSL-PRO one empty piece.
  if (!output.Usable() || incomingLength < 0 || (incoming == nullptr && incomingLength > 0)) {
    WriteMessageIn(error, ChannelLanguage(*channel), kMsgWrongInitParameters);
    return kCpdStatusFailed;
  }
  // A handshake runs once; its end, whichever it was, stays.
  if (channel->state != ChannelState::kHandshaking) {
    WriteSslProFailure(error, kHandshakeOperation, kHandshakeStep, "the handshake has already ended");
    return kCpdStatusFailed;
  }
  const ValidatorArguments arguments{provider, validatorArgument, validatorArgument2, validatorArgument3};
  // The handshake itself runs as a lambda passed to GuardVendorCall, together with the error
  // buffer and kCpdStatusFailed.
  return GuardVendorCall(error, static_cast<std::int32_t>(kCpdStatusFailed), [&] {
    return RunHandshake(*channel, static_cast<const char*>(incoming), incomingLength, output, arguments, error);
  });
}
