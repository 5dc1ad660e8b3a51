/*
 * Recognises the signature part of the split input as PKCS#7 signed data. It tries the configured
 * input format first and then the other one, keeping the message context Message-PRO made.
 * InputFormatRestorer puts the configured format back when the operation ends.
 */
#include "cryptbridge/signatures/signed_message.h"

#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"

namespace cryptbridge {
namespace {

// Whatever the library made is taken into context even when the call fails, so a context built for
// a non-signed type is released by the second reset. The function returns true only for status 0
// with the signed type.
bool IsSignedData(std::string_view signature, MessageContextPtr& context) {
  int type = MP_PKCS7_OTHER;
  void* made = nullptr;
  const int status =
      MessagePro().GetPKCS7TypeBufferEx(signature.data(), static_cast<int>(signature.size()), &type, &made);
  context.reset(made);
  if (status == 0 && type == MP_PKCS7_SIGNED) return true;
  context.reset();
  return false;
}

// ASN.1 gives PEM as the alternative, and any other configured value gives ASN.1.
int OtherFormat(int configured) { return configured == kFormatAsn1 ? kFormatPem : kFormatAsn1; }

}  // namespace

InputFormatRestorer::~InputFormatRestorer() {
  ReleaseQuietly([] { MessagePro().SetInputFormat(Provider().settings.inputFormat); });
}

Recognition FindSignedMessage(const void* input, std::uint32_t length, const SignedDataLayout* layout,
                              SignedMessage& message) {
  switch (SplitSignedInput(input, length, layout, message.parts)) {
    case Split::kRefused:
      return Recognition::kRefused;
    case Split::kNoSignature:
      return Recognition::kNoSignature;
    case Split::kDone:
      break;
  }
  const MessageProEntries& mp = MessagePro();
  const int configured = Provider().settings.inputFormat;
  if (!IsSignedData(message.parts.signature, message.context)) {
    mp.SetInputFormat(OtherFormat(configured));
    if (!IsSignedData(message.parts.signature, message.context)) {
      // When both formats fail, the configured format is restored at once. A success in the other
      // format is left in force for the check that follows.
      mp.SetInputFormat(configured);
      return Recognition::kRefused;
    }
  }
  // The library may report signed data yet hand back no context, which is reported separately.
  return message.context != nullptr ? Recognition::kSigned : Recognition::kNoMessageContext;
}

}  // namespace cryptbridge
