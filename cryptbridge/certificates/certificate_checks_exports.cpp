// Checks of certificates: the validity period with its warning, the verify
// mode of Message-PRO, and whether an extended key usage is present.
#include <cstring>

#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/certificates/certificate_api.h"
#include "cryptbridge/certificates/validity_time.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/message_pro_start.h"
#include "cryptbridge/frame/mespro_text.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"

using namespace cryptbridge;
using winsupport::ErrorBuffer;

namespace {

// Ticks in one day, taken as the ticks of a second times 86,400 seconds, so dividing a tick
// difference by it gives whole days.
constexpr FileTimeValue kTicksPerDay = kFileTimeTicksPerSecond * 86'400;
// Message-PRO's verify flags with every check on.
constexpr int kVerifyAll = 15;
// Message-PRO's status at the end of a list.
constexpr int kEndOfList = 206;

// Joins the two 32-bit halves into one 64-bit tick count, high half shifted up by 32 and low half
// OR-ed in; for example high 1 and low 5 give 4294967301.
FileTimeValue ValueOf(const CertificateFileTime& time) {
  return (static_cast<FileTimeValue>(time.high) << 32) | time.low;
}

// Reads the certificate through CPAPI_GetCertificateInfoEx, whose failure has already written the
// error text, and then judges the two dates against the current time. It returns 1 for a valid
// certificate even when it writes the expiry warning, so callers must look at the result and not
// at whether the error text is empty.
std::int32_t CheckValidity(const char* certificateFile, std::int32_t warningDays, const ErrorBuffer& error) {
  CertificateInfo info{};
  info.tag = kCertificateInfoExtendedTag;
  if (CPAPI_GetCertificateInfoEx(certificateFile, &info, error.text, error.length) == 0) return 0;
  // Only the validity times, held by value in the record, are used after this, so the record's
  // texts are released at once.
  CPAPI_FreeCertificateInfo(&info, nullptr, 0);
  const FileTimeValue now = FileTimeNow();
  // The ends of the period count as valid: a time equal to validFrom or validTo passes both
  // checks.
  if (now < ValueOf(info.validFrom)) {
    WriteMessage(error, kMsgCertificateNotYetValid);
    return 0;
  }
  if (now > ValueOf(info.validTo)) {
    WriteMessage(error, kMsgCertificateExpired);
    return 0;
  }
  // Integer division drops part days; 2.5 days left gives 2, and on the last day it gives 0. With
  // warningDays 3, a result of 2 writes the warning and still returns 1.
  const long daysLeft = static_cast<long>((ValueOf(info.validTo) - now) / kTicksPerDay);
  if (daysLeft <= warningDays) WriteMessage(error, kMsgCertificateExpiresSoon, daysLeft);
  return 1;
}

// Both verify-mode exports start Message-PRO this way before touching its flags, and a false
// result makes them return 0.
bool StartForVerifyMode(const ErrorBuffer& error) {
  return StartMessagePro(nullptr, nullptr, nullptr, nullptr, error);
}

// Walks the certificate's extended key usages one entry at a time until one equals oid exactly.
// The context is freed on every path once it exists. The start object lives until the function
// returns.
bool HasExtendedKeyUsage(const char* certificate, const char* oid, const ErrorBuffer& error) {
  OperationStart start;
  if (!start.Begin(error)) return false;
  const MessageProEntries& mp = MessagePro();
  void* context = mp.MP_GetCertificateContext(nullptr, certificate, 0);
  if (context == nullptr) {
    WriteMessageProStatus(error, mp.GetMessageProLastError());
    return false;
  }
  bool found = false;
  int index = 0;  // the library moves it on with every entry
  for (;;) {
    void* value = nullptr;
    int length = 0;
    const int status = mp.MP_GetCertificateContextParam(context, MP_PARAM_EXTENDED_KEY_USAGE, &index, &value, &length);
    if (status != 0) {
      // The end-of-list status is the normal way out and writes nothing; any other status records
      // Message-PRO's last error and ends with found false.
      if (status != kEndOfList) WriteMessageProStatus(error, mp.GetMessageProLastError());
      break;
    }
    found = value != nullptr && std::string_view(static_cast<const char*>(value), length) == oid;
    mp.FreeBuffer(value);
    if (found) break;
  }
  mp.MP_FreeCertificateContext(context);
  return found;
}

// Hands Message-PRO a format through one of its format setters.
template <typename Setter>
std::int32_t SetMessageProFormat(Setter setter, std::int32_t format, const ErrorBuffer& error) {
  // Calls the setter through its member pointer on the Message-PRO table and passes every status
  // to the error text. Status 0 means success and gives 1; 0 is the fallback result handed to
  // GuardVendorCall.
  return GuardVendorCall(error, 0, [&] {
    const int status = (MessagePro().*setter)(format);
    WriteMessageProStatus(error, status);
    return status == 0 ? 1 : 0;
  });
}

}  // namespace

extern "C" {

std::int32_t CPAPI_CheckCertificateValidityPeriod(const char* certificateFile, std::int32_t warningDays, char* err,
                                                  std::int32_t errLen) {
  // With expiry checks off, the certificate is not read and err is left untouched.
  if (Provider().settings.checkExpiry == 0) return 1;
  return CheckValidity(certificateFile, warningDays, {err, errLen});
}

std::int32_t CPAPI_SetCertificateVerifyMode(std::int32_t mode, char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  if (!StartForVerifyMode(error)) return 0;
  return GuardVendorCall(error, 0, [&] {
    // Any non-zero mode, such as 2 or -1, turns every check on; zero turns every check off.
    const int status = MessagePro().SetCertificateVerifyFlags(mode != 0 ? kVerifyAll : 0);
    WriteMessageProStatus(error, status);
    return status == 0 ? 1 : 0;
  });
}

std::int32_t CPAPI_GetCertificateVerifyMode(std::int32_t* mode, char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  if (!StartForVerifyMode(error)) return 0;
  return GuardVendorCall(error, 0, [&] {
    int flags = 0;
    const int status = MessagePro().GetCertificateVerifyFlags(&flags);
    WriteMessageProStatus(error, status);
    if (status != 0) return 0;
    // Any non-zero set of flags reads back as 1, even when only some checks are on. A null mode
    // still returns 1 after a successful read.
    if (mode != nullptr) *mode = flags != 0 ? 1 : 0;
    return 1;
  });
}

std::int32_t CPAPI_SetInputFormat(std::int32_t format, char* err, std::int32_t errLen) {
  return SetMessageProFormat(&MessageProEntries::SetInputFormat, format, {err, errLen});
}

std::int32_t CPAPI_SetOutputFormat(std::int32_t format, char* err, std::int32_t errLen) {
  return SetMessageProFormat(&MessageProEntries::SetOutputFormat, format, {err, errLen});
}

// Returns the setting as stored, without starting Message-PRO.
std::int32_t CPAPI_UseCertificateSerialNumberInsteadOfSubject(void) { return Provider().settings.useSerialNumber; }

std::int32_t CheckCertExtensionFor_EXT_KEY_USAGE_OID(const char* certificate, const char* oid, char* err,
                                                     std::int32_t errLen) {
  // Null input returns 0 without writing any error text, which a caller cannot tell apart from
  // "not present" except by the empty text.
  if (oid == nullptr || certificate == nullptr) return 0;
  const ErrorBuffer error{err, errLen};
  return GuardVendorCall(error, 0, [&] { return HasExtendedKeyUsage(certificate, oid, error) ? 1 : 0; });
}

}  // extern "C"
