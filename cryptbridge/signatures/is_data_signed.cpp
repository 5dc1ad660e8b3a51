// CPAPI_IsDataSigned: whether a block carries a signed message where its
// layout says the signature lies. No check, no message for a plain "no".
#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"
#include "cryptbridge/signatures/signed_message.h"

using namespace cryptbridge;

extern "C" std::int32_t CPAPI_IsDataSigned(CpdCryptoContext, const void* data, std::uint32_t length, void* layout,
                                           std::int32_t, void*, void*, char* err, std::int32_t errLen) {
  const winsupport::ErrorBuffer error{err, errLen};
  const auto* signedLayout = static_cast<const SignedDataLayout*>(layout);
  if (signedLayout != nullptr && signedLayout->tag != kSignedDataLayoutTag) {
    WriteMessage(error, kMsgWrongInputFormat);
    return 0;
  }
  return GuardVendorCall(error, 0, [&] {
    const InputFormatRestorer inputFormat;
    SignedMessage message;
    return FindSignedMessage(data, length, signedLayout, message) == Recognition::kSigned ? 1 : 0;
  });
}
