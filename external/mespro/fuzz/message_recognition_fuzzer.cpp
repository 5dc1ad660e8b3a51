// Feeds arbitrary bytes to every reader of messages, requests, certificates and names.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "mespro.h"

namespace {

void TakeText(char* text) { FreeBuffer(text); }

void RecogniseMessage(const uint8_t* data, int length) {
  int type = 0;
  void* message = nullptr;
  if (GetPKCS7TypeBufferEx(data, length, &type, &message) != 0) return;
  int signatures = GetPKCS7SignatureNumber(message);
  for (int i = 0; i < signatures; ++i) {
    TakeText(GetPKCS7SignatureIssuer(message, i, 0));
    TakeText(GetPKCS7SignatureSerial(message, i));
  }
  FreePKCS7CTX(message);
}

void CheckSignatures(const uint8_t* data, int length) {
  void* context = GetSignCTX(nullptr);
  void* content = nullptr;
  int content_length = 0;
  CheckBufferSignEx(context, data, length, &content, &content_length, 1, nullptr, 0);
  FreeBuffer(content);
  CheckBufferSignEx(context, data, length, nullptr, nullptr, 0, "detached", 8);
  for (int i = 0; i < GetSignatureCount(context); ++i) {
    TakeText(GetSignatureIssuer(context, i));
    TakeText(GetSignatureSubject(context, i));
    GetSignatureStatus(context, i);
  }
  FreeSignCTX(context);
}

void ReadOtherObjects(const uint8_t* data, int length) {
  MP_REQUEST_INFO* info = nullptr;
  if (GetRequestInfoBuffer(data, length, &info) == 0) FreeRequestInfo(info);
  TakeText(GetRequestFingerprintBuffer(data, length));
  TakeText(GetCertificateSubjectBuffer(data, length));
  TakeText(GetCertificateNotAfterBuffer(data, length));
  int attributes = GetX509NameAttributeNumber(data, length);
  for (int i = 0; i < attributes; ++i) {
    TakeText(GetX509NameAttributeOID(data, length, i));
    TakeText(GetX509NameAttributeValue(data, length, i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int started = PKCS7Init(nullptr, 0);
  if (started != 0 || size > INT_MAX) return 0;
  int length = static_cast<int>(size);
  SetInputFormat(MP_FORMAT_UNKNOWN);
  RecogniseMessage(data, length);
  CheckSignatures(data, length);
  ReadOtherObjects(data, length);
  return 0;
}
