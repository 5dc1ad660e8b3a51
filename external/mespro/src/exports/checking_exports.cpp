// Recognising messages and checking signatures.
#include "boundary.h"
#include "checking.h"
#include "contexts.h"
#include "handed_out.h"
#include "mespro.h"
#include "openssl_io.h"
#include "settings.h"

namespace mespro {
namespace {

// Only signed, enveloped and plain data get their own constant. Any other CMS content type becomes
// MP_PKCS7_OTHER.
int MessageType(CMS_ContentInfo* message) {
  switch (OBJ_obj2nid(CMS_get0_type(message))) {
    case NID_pkcs7_signed:
      return MP_PKCS7_SIGNED;
    case NID_pkcs7_enveloped:
      return MP_PKCS7_ENVELOPED;
    case NID_pkcs7_data:
      return MP_PKCS7_DATA;
  }
  return MP_PKCS7_OTHER;
}

// Fails with kNotSigned for a message that is not signed, and with kIndexPastEnd for an index
// outside 0 to count minus 1. The returned signer info is borrowed from the message held in the
// context.
CMS_SignerInfo* SignerInfoAt(void* message_context, int index) {
  CMS_ContentInfo* message = MessageContexts().Get(message_context).message.get();
  if (OBJ_obj2nid(CMS_get0_type(message)) != NID_pkcs7_signed) Fail(status::kNotSigned);
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(message);
  if (index < 0 || index >= sk_CMS_SignerInfo_num(signers)) Fail(status::kIndexPastEnd);
  return sk_CMS_SignerInfo_value(signers, index);
}

// Content goes out whatever the signatures' verdict: a caller may accept a message
// of which one signature of several holds.
int Check(void* context, const void* message, int length, void** content, int* content_length, bool attached,
          const void* data, int data_length) {
  // verdict is kept apart from Guarded's code so that a readable message whose signatures fail
  // still reports the signature status, not a call failure.
  int verdict = status::kOk;
  int code = Guarded([&] {
    SignContext& checking = SignContexts().Get(context);
    checking.results.clear();  // first: a message or argument that cannot be read must not leave the last verdict
    pse::CmsPtr decoded = DecodeMessage(CallerBytes(message, length), CurrentSettings().input_format);
    if (!decoded) Fail(status::kDecodingFailed);
    std::optional<std::string_view> detached;
    // An attached check ignores data. A detached check with null data passes no content, and what
    // follows is left to CheckSignedMessage.
    if (!attached && data != nullptr) detached = CallerBytes(data, data_length);
    CheckOutcome outcome = CheckSignedMessage(checking, decoded.get(), detached);
    // Content is copied out only for attached messages, and only when content is non-null. If
    // content_length is null there, HandOutBlock fails the whole call with kNullArgument.
    if (attached && content != nullptr) HandOutBlock(outcome.content, content, content_length);
    verdict = outcome.status;
  });
  // Only when the call itself worked is the verdict stored as the last status and returned. For
  // example, a decodable message with one bad signature returns outcome.status, while an
  // undecodable one returns kDecodingFailed.
  if (code == status::kOk) SetLastStatus(verdict);
  return code == status::kOk ? verdict : code;
}

}  // namespace
}  // namespace mespro

using namespace mespro;

extern "C" {

// On success the caller owns a message context holding the decoded message, and releases it with
// FreePKCS7CTX.
int GetPKCS7TypeBufferEx(const void* message, int length, int* type, void** message_context) {
  return Guarded([&] {
    Required(type);
    Required(message_context);
    pse::CmsPtr decoded = DecodeMessage(CallerBytes(message, length), CurrentSettings().input_format);
    if (!decoded) Fail(status::kDecodingFailed);
    *type = MessageType(decoded.get());
    *message_context = MessageContexts().Add(std::make_unique<MessageContext>(MessageContext{std::move(decoded)}));
  });
}

void FreePKCS7CTX(void* message_context) { MessageContexts().Remove(message_context); }

// Gives -1 on failure, since only signed messages have a signature count.
int GetPKCS7SignatureNumber(void* message_context) {
  return GuardedValue<int>(-1, [&] {
    CMS_ContentInfo* message = MessageContexts().Get(message_context).message.get();
    if (OBJ_obj2nid(CMS_get0_type(message)) != NID_pkcs7_signed) Fail(status::kNotSigned);
    return sk_CMS_SignerInfo_num(CMS_get0_SignerInfos(message));
  });
}

// The third argument is ignored. SignerIdentity fills issuer and serial together, and each of the
// two exports hands out just one of them.
char* GetPKCS7SignatureIssuer(void* message_context, int index, int) {
  return GuardedValue<char*>(nullptr, [&] {
    std::string issuer, serial;
    if (!SignerIdentity(SignerInfoAt(message_context, index), issuer, serial)) Fail(status::kSignerCertificateNotFound);
    return HandOutText(issuer);
  });
}

char* GetPKCS7SignatureSerial(void* message_context, int index) {
  return GuardedValue<char*>(nullptr, [&] {
    std::string issuer, serial;
    if (!SignerIdentity(SignerInfoAt(message_context, index), issuer, serial)) Fail(status::kSignerCertificateNotFound);
    return HandOutText(serial);
  });
}

// A nonzero attached means the content is inside the message. Otherwise data and data_length
// supply the detached content.
int CheckBufferSignEx(void* context, const void* message, int length, void** content, int* content_length,
                      int attached, const void* data, int data_length) {
  return Check(context, message, length, content, content_length, attached != 0, data, data_length);
}

// No detached data is ever passed here, so a detached message is checked without its content.
int CheckBufferSign(void* context, const void* message, int length, void** content, int* content_length, int attached) {
  return Check(context, message, length, content, content_length, attached != 0, nullptr, 0);
}

// Counts the results of the last Check on this context. Check clears them first, so a check that
// failed to read its input leaves 0.
int GetSignatureCount(void* context) {
  return GuardedValue<int>(-1, [&] { return static_cast<int>(SignContexts().Get(context).results.size()); });
}

char* GetSignatureIssuer(void* context, int index) {
  return GuardedValue<char*>(nullptr, [&] { return HandOutText(ResultAt(SignContexts().Get(context), index).issuer); });
}

// Unlike the issuer, the subject is refused with kSignerCertificateNotFound when that signer's
// certificate was not found.
char* GetSignatureSubject(void* context, int index) {
  return GuardedValue<char*>(nullptr, [&] {
    const SignatureResult& result = ResultAt(SignContexts().Get(context), index);
    if (!result.certificate_found) Fail(status::kSignerCertificateNotFound);
    return HandOutText(result.subject);
  });
}

// A call failure returns its own code. Otherwise the call returns the status stored for that
// signature.
int GetSignatureStatus(void* context, int index) {
  int result_status = status::kOk;
  int code = Guarded([&] { result_status = ResultAt(SignContexts().Get(context), index).status; });
  return code != status::kOk ? code : result_status;
}

}  // extern "C"
