// Making, releasing and using crypto contexts: the Message-PRO kinds here,
// the secure channel's kind by the channel.
#include <cstdlib>
#include <cstring>

#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/channel/channel_data.h"
#include "cryptbridge/channel/channel_making.h"
#include "cryptbridge/contexts/context_registry.h"
#include "cryptbridge/contexts/message_context_making.h"
#include "cryptbridge/frame/call_language.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"

using namespace cryptbridge;
using winsupport::ErrorBuffer;

namespace {

constexpr int kSslStartStep = 6137;

// SSL-PRO is started once per initialization, before any channel context is made.
bool StartSslPro(const ErrorBuffer& err, winsupport::Language language) {
  ProviderState& provider = Provider();
  // The flag is kept in provider state, so every channel context after the first skips the start.
  if (provider.sslProStarted) return true;
  // An error buffer is required before the library starts, because a start failure has to be
  // written into it.
  if (err.text == nullptr || err.length <= 0) {
    WriteMessageIn(err, language, kMsgWrongInitParameters);
    return false;
  }
  const SslProEntries& ssl = SslPro();
  if (ssl.SPRO_Init(nullptr) == 0) {
    WriteSslProFailure(err, "InitializeSSLLibrary", kSslStartStep);
    return false;
  }
  // The output encoding is set once, together with the start, before any channel context uses the
  // library.
  ssl.SPRO_SetOutputEncoding(SPRO_ENCODING_WINDOWS_1251);
  provider.sslProStarted = true;
  return true;
}

bool IsMessageUsage(std::int32_t usage) {
  return usage == kUsageSign || usage == kUsageCheck || usage == kUsageDecrypt || usage == kUsageEncrypt;
}

CpdCryptoContext NewContext(const ParameterSource& source, const ContextRequest& request, const ErrorBuffer& err) {
  // Any usage other than the four message kinds starts the SSL library first, so an unsupported
  // mode reports the start failure when the start fails.
  if (!IsMessageUsage(request.usageMode)) {
    if (!StartSslPro(err, request.language)) return nullptr;
    if (request.usageMode == kUsageChannelPeer || request.usageMode == kUsageChannel) {
      return MakeChannelContext(source, request, err);
    }
    WriteMessageIn(err, request.language, kMsgContextUsageModeNotSupported, static_cast<long>(request.usageMode));
    return nullptr;
  }
  ContextParameters parameters;
  // Message contexts read their parameters from the source; signing and checking then make a
  // signing context, and encrypting and decrypting make a cipher context.
  if (!ReadContextParameters(source, request.language, err, parameters)) return nullptr;
  const bool signing = request.usageMode == kUsageSign || request.usageMode == kUsageCheck;
  return signing ? MakeSigningContext(request, parameters, err) : MakeCipherContext(request, parameters, err);
}

// Hands the library's result to the caller in a block of the provider's heap.
std::int32_t HandOut(void* result, int resultLength, void** output, std::int32_t* outputLength, const char* operation,
                     const ErrorBuffer& err) {
  // One byte is allocated for an empty result, so malloc is never asked for zero bytes and a null
  // block always means the allocation failed.
  void* block = std::malloc(resultLength > 0 ? static_cast<std::size_t>(resultLength) : 1);
  if (block != nullptr && resultLength > 0) std::memcpy(block, result, static_cast<std::size_t>(resultLength));
  // The library's buffer is released before the allocation check, so it is freed on both paths.
  MessagePro().FreeBuffer(result);
  if (block == nullptr) {
    err.Write(std::string(operation) + " call: Memory allocation error");
    return kCpdStatusFailed;
  }
  // With no output pointer the copy is dropped, but the length is still reported.
  if (output != nullptr) *output = block;
  else std::free(block);
  if (outputLength != nullptr) *outputLength = resultLength;
  return kCpdStatusDone;
}

std::int32_t MessageCipherCall(CpdCryptoContext handle, const void* data, std::uint32_t length, void** output,
                               std::int32_t* outputLength, bool encrypt, const ErrorBuffer& err) {
  MessageContext* context = AsMessageContext(handle);
  if (context == nullptr) {
    WriteMessage(err, kMsgWrongCryptoContextInfo);
    return kCpdStatusFailed;
  }
  const winsupport::Language language = ContextLanguage(context->header);
  const std::int32_t wanted = encrypt ? kUsageEncrypt : kUsageDecrypt;
  // A context made for encryption cannot decrypt, and the reverse holds too.
  if (context->header.usageMode != wanted) {
    WriteMessageIn(err, language, kMsgContextNotForSigning);
    return kCpdStatusFailed;
  }
  // The library work runs under GuardVendorCall, which is given the failed status as its failure
  // value.
  return GuardVendorCall(err, static_cast<std::int32_t>(kCpdStatusFailed), [&]() -> std::int32_t {
    const MessageProEntries& mp = MessagePro();
    void* result = nullptr;
    int resultLength = 0;
    // Encryption uses the context's library context, while decryption is given only the data and
    // its length.
    const int status = encrypt ? mp.EncryptBuffer(context->libraryContext, data, static_cast<int>(length), &result,
                                                  &resultLength)
                               : mp.DecryptBuffer(data, static_cast<int>(length), &result, &resultLength);
    // A failed call may still have set result, so it is freed before the status is written as a
    // message.
    if (status != 0) {
      mp.FreeBuffer(result);
      WriteMessageProStatusIn(err, language, status);
      return kCpdStatusFailed;
    }
    return HandOut(result, resultLength, output, outputLength, encrypt ? "CPAPI_EnCryptData" : "CPAPI_DeCryptData",
                   err);
  });
}

}  // namespace

extern "C" {

CpdCryptoContext CPAPI_NewCryptoContext(CpdProviderHandle provider, std::uint32_t contextUsage,
                                        std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                        std::uint16_t resourceSubLanguage, void* userData, std::int32_t initKind,
                                        void* callback, void* callbackArgument, const char* settingsFile,
                                        void* parameters, std::int32_t, void*, void*, char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  // Cleared first, so a successful call leaves no stale text in the caller's buffer.
  error.Clear();
  const ParameterSource source{static_cast<std::int32_t>(contextUsage), initKind, provider, callback,
                               callbackArgument, settingsFile, parameters};
  // A null settings file becomes an empty string in the request, while the parameter source keeps
  // the pointer as given.
  const ContextRequest request{static_cast<std::int32_t>(contextUsage),
                               CallLanguage(primaryLanguage, subLanguage, resourceSubLanguage), userData,
                               settingsFile != nullptr ? settingsFile : ""};
  const MessagesInLanguage speak(request.language);
  return GuardVendorCall(error, CpdCryptoContext{}, [&] { return NewContext(source, request, error); });
}

std::int32_t CPAPI_FreeCryptoContext(CpdCryptoContext context, void*, std::uint32_t, void*, void*, char* err,
                                     std::int32_t errLen) {
  // Freeing a null context is a successful no-op.
  if (context == nullptr) return 1;
  const ErrorBuffer error{err, errLen};
  // Channel handles are tried first; anything else must be a message context, or the call fails
  // with the wrong-context message.
  if (ChannelContext* channel = AsChannelContext(context)) {
    return GuardVendorCall(error, 0, [&] {
      FreeChannelContext(channel);
      return 1;
    });
  }
  MessageContext* message = TakeMessageContext(context);
  if (message == nullptr) {
    WriteMessage(error, kMsgWrongCryptoContextInfo);
    return 0;
  }
  return GuardVendorCall(error, 0, [&] {
    FreeMessageContext(message);
    return 1;
  });
}

std::int32_t CPAPI_SetContextParam(CpdCryptoContext context, std::uint32_t, void*, void*, void*, char* err,
                                   std::int32_t errLen) {
  // Succeeds for any handle that LiveContextKind reports with a nonzero kind; the value arguments
  // are not read.
  if (LiveContextKind(context) != 0) return 1;
  WriteMessage({err, errLen}, kMsgWrongCryptoContextInfo);
  return 0;
}

// Returns 0 whatever the arguments.
std::int32_t CPAPI_GetContextParam(CpdCryptoContext, std::uint32_t, void*, void*, char*, std::int32_t) { return 0; }

std::int32_t CPAPI_EnCryptData(CpdCryptoContext context, const void* data, std::uint32_t length, void** result,
                               std::int32_t* resultLength, void*, std::int32_t, void*, void*, char* err,
                               std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  // Channel contexts encrypt into records for the peer; other handles go to MessageCipherCall,
  // which rejects anything that is not an encrypting message context.
  if (ChannelContext* channel = AsChannelContext(context)) {
    return GuardVendorCall(error, static_cast<std::int32_t>(kCpdStatusFailed),
                           [&] { return EncryptForPeer(*channel, data, length, result, resultLength, error); });
  }
  return MessageCipherCall(context, data, length, result, resultLength, true, error);
}

std::int32_t CPAPI_DeCryptData(CpdCryptoContext context, const void* data, std::uint32_t length, void** result,
                               std::int32_t* resultLength, void*, std::int32_t, void*, void*, char* err,
                               std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  // Same split as encryption: channel handles decrypt the peer's records, and message handles must
  // be decrypting contexts.
  if (ChannelContext* channel = AsChannelContext(context)) {
    return GuardVendorCall(error, static_cast<std::int32_t>(kCpdStatusFailed),
                           [&] { return DecryptFromPeer(*channel, data, length, result, resultLength, error); });
  }
  return MessageCipherCall(context, data, length, result, resultLength, false, error);
}

}  // extern "C"
