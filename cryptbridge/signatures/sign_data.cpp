// CPAPI_SignData: the data followed by its detached signature, made with the
// signing context's signer, in the caller's block.
#include <climits>
#include <string_view>

#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/certificates/provider_memory.h"
#include "cryptbridge/contexts/context_registry.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"
#include "cryptbridge/signatures/vendor_handles.h"

using namespace cryptbridge;
using winsupport::ErrorBuffer;

namespace {

// The live message context made for signing, else null with the reason written.
const MessageContext* SigningContext(CpdCryptoContext context, const ErrorBuffer& error) {
  // AsMessageContext gives null for any context that is not a message context. The kind check then
  // separates a channel context, which gets no message, from every other kind, which gets
  // kMsgWrongCryptoContextInfo.
  const MessageContext* message = AsMessageContext(context);
  if (message == nullptr) {
    // A channel context is the secure channel's, which has nothing to say about signing.
    if (LiveContextKind(context) != kChannelContextTag) WriteMessage(error, kMsgWrongCryptoContextInfo);
    return nullptr;
  }
  // A message context made for any usage other than kUsageSign is refused. Its message is written
  // in that context's own language.
  if (message->header.usageMode != kUsageSign) {
    WriteMessageIn(error, ContextLanguage(message->header), kMsgContextNotForSigning);
    return nullptr;
  }
  return message;
}

bool Sign(const MessageContext& context, std::string_view data, void** result, std::int32_t* resultLength,
          const ErrorBuffer& error) {
  const winsupport::Language language = ContextLanguage(context.header);
  // This check comes before the vendor call, so no signature is made when the output format is
  // unknown.
  if (Provider().settings.outputFormat == kFormatUnknown) {
    WriteMessageIn(error, language, kMsgOutputFormatNotSet);
    return false;
  }
  void* signature = nullptr;
  int signatureLength = 0;
  // The int cast cannot overflow, because CPAPI_SignData refuses lengths above INT_MAX before this
  // point.
  const int status = MessagePro().SignBufferEx(context.libraryContext, data.data(), static_cast<int>(data.size()),
                                               &signature, &signatureLength, 1);
  // Ownership is taken before the status test, so a block the library handed back with a failing
  // status is still freed when Sign returns.
  const VendorBlockPtr owned(signature);
  if (status != 0) {
    WriteMessageProStatusIn(error, language, status);
    return false;
  }
  const std::string_view signatureBytes(static_cast<const char*>(signature), static_cast<std::size_t>(signatureLength));
  // The caller's block receives the data first and the signature directly after it. The vendor
  // block is freed by owned once Sign returns.
  if (!PutCallerBytes(result, resultLength, {data, signatureBytes})) {
    WriteMessageIn(error, language, kMsgMemoryAllocation);
    return false;
  }
  return true;
}

}  // namespace

extern "C" std::int32_t CPAPI_SignData(CpdCryptoContext context, const void* data, std::uint32_t length,
                                       void** result, std::int32_t* resultLength, void*, std::int32_t, void*, void*,
                                       char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  // The context is checked first, so every later error can be written in the signing context's
  // language.
  const MessageContext* signing = SigningContext(context, error);
  if (signing == nullptr) return 0;
  // A null pointer is accepted only with length zero, and then signs empty data. A length above
  // INT_MAX is refused because the vendor call takes an int.
  if ((data == nullptr && length != 0) || length > INT_MAX || result == nullptr || resultLength == nullptr) {
    WriteMessageIn(error, ContextLanguage(signing->header), kMsgWrongInputFormat);
    return 0;
  }
  const std::string_view bytes = data != nullptr ? std::string_view(static_cast<const char*>(data), length)
                                                 : std::string_view();
  // Sign runs inside GuardVendorCall, and its bool becomes the 1 or 0 the interface returns.
  return GuardVendorCall(error, 0, [&] { return Sign(*signing, bytes, result, resultLength, error) ? 1 : 0; });
}
