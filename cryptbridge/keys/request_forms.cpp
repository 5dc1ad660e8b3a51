/*
 * Reads a certificate request from memory in whichever form it comes: first as given, then after
 * Base64 decoding, then as the content of a signed message in the decoded bytes. Each next form is
 * tried only while Message-PRO reports no request in the bytes. The RequestInfo and parsed bytes
 * are left as the last try set them.
 */
#include "cryptbridge/keys/request_forms.h"

#include <optional>

#include "cryptbridge/keys/base64_text.h"

namespace cryptbridge {
namespace {

// Message-PRO's status for bytes that hold no request.
constexpr int kNoRequestStatus = 185;
constexpr int kAttachedContent = 1;

int TryRead(std::string_view bytes, RequestInfo& info, std::string& parsed) {
  MP_REQUEST_INFO* read = nullptr;
  const int status = MessagePro().GetRequestInfoBuffer(bytes.data(), static_cast<int>(bytes.size()), &read);
  // The info is taken over even on failure, so any object the library returned is released.
  info.reset(read);
  // parsed keeps the bytes only on success; request_info_exports builds its request context from
  // them.
  if (status == 0) parsed.assign(bytes);
  return status;
}

// The signatures need not hold: the message only carries the request here.
int ReadSignedRequest(const std::string& message, RequestInfo& info, std::string& parsed) {
  const MessageProEntries& mp = MessagePro();
  const SignContext context(mp.GetSignCTX(nullptr));
  if (!context) return mp.GetMessageProLastError();
  void* content = nullptr;
  int contentLength = 0;
  const int status = mp.CheckBufferSign(context.get(), message.data(), static_cast<int>(message.size()), &content,
                                        &contentLength, kAttachedContent);
  const LibraryBuffer held(content);
  // Missing content gives the check's own status, or kNoRequestStatus when the check returned 0.
  if (content == nullptr || contentLength <= 0) return status != 0 ? status : kNoRequestStatus;
  return TryRead(std::string_view(static_cast<const char*>(content), static_cast<std::size_t>(contentLength)), info,
                 parsed);
}

}  // namespace

int ReadRequestInAnyForm(std::string_view request, RequestInfo& info, std::string& parsed) {
  int status = TryRead(request, info, parsed);
  if (status != kNoRequestStatus) return status;
  const std::optional<std::string> decoded = DecodeBase64Any(request);
  // Input that does not decode as Base64 keeps the first status, kNoRequestStatus.
  if (!decoded) return status;
  status = TryRead(*decoded, info, parsed);
  if (status != kNoRequestStatus) return status;
  return ReadSignedRequest(*decoded, info, parsed);
}

}  // namespace cryptbridge
