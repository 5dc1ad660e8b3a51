// Feeds arbitrary bytes to every reader of messages, requests, certificates and names.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "mespro.h"

namespace {

// Releases a returned text; FreeBuffer ignores NULL, so a failed read needs no check.
void TakeText(char* text) { FreeBuffer(text); }

void RecogniseMessage(const uint8_t* data, int length) {
  int type = 0;
  void* message = nullptr;
  // A nonzero status means the bytes are not a recognised message, and the rest is skipped.
  if (GetPKCS7TypeBufferEx(data, length, &type, &message) != 0) return;
  // The -1 returned on failure keeps the loop from running.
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
  // The second check is detached, using the 8 bytes of "detached" as content. It replaces the
  // results kept in the context, so the loop below reads this check's signatures.
  CheckBufferSignEx(context, data, length, nullptr, nullptr, 0, "detached", 8);
  for (int i = 0; i < GetSignatureCount(context); ++i) {
    TakeText(GetSignatureIssuer(context, i));
    TakeText(GetSignatureSubject(context, i));
    GetSignatureStatus(context, i);
  }
  FreeSignCTX(context);
}

// Every MP_PARAM_* value of a certificate or request context, the extended key
// usages one by one until the reader says there are no more.
template <typename GetParam>
void ReadContextParams(void* context, GetParam get) {
  for (int parameter : {MP_PARAM_EXTENDED_KEY_USAGE, MP_PARAM_SUBJECT_NAME}) {
    // The calls counter caps the loop at 64. The loop stops early on any nonzero status (206 after
    // the last usage), or when index did not move; for the subject name, whose index is unused,
    // that means after one call.
    for (int index = 0, calls = 0; calls < 64; ++calls) {
      void* value = nullptr;
      int length = 0;
      const int before = index;
      const int result = get(context, parameter, &index, &value, &length);
      FreeBuffer(value);
      if (result != 0 || index == before) break;
    }
  }
}

void ReadCertificates(const uint8_t* data, int length) {
  TakeText(GetCertificateIssuerBuffer(data, length));
  TakeText(GetCertificateSubjectBuffer(data, length));
  TakeText(GetCertificateSerialBuffer(data, length));
  TakeText(GetCertificateNotBeforeBuffer(data, length));
  TakeText(GetCertificateNotAfterBuffer(data, length));
  TakeText(GetCertPublicKeyAlgorithmBuffer(data, length));
  // A zero length would read the bytes as a file name.
  if (length == 0) return;
  // With a length above 0, the bytes are read as a certificate, or failing that as a file path of
  // that length.
  if (void* context = MP_GetCertificateContext(nullptr, reinterpret_cast<const char*>(data), length)) {
    ReadContextParams(context, MP_GetCertificateContextParam);
    MP_FreeCertificateContext(context);
  }
}

void ReadRequests(const uint8_t* data, int length) {
  MP_REQUEST_INFO* info = nullptr;
  // The record exists only on success, so it is released only then.
  if (GetRequestInfoBuffer(data, length, &info) == 0) FreeRequestInfo(info);
  TakeText(GetRequestFingerprintBuffer(data, length));
  if (void* context = MP_GetRequestContext(MP_SOURCE_MEMORY, reinterpret_cast<const char*>(data), length)) {
    ReadContextParams(context, MP_GetRequestContextParam);
    MP_FreeRequestContext(context);
  }
}

void ReadNames(const uint8_t* data, int length) {
  // The -1 returned for an undecodable name leaves the loop empty.
  int attributes = GetX509NameAttributeNumber(data, length);
  for (int i = 0; i < attributes; ++i) {
    TakeText(GetX509NameAttributeOID(data, length, i));
    TakeText(GetX509NameAttributeValue(data, length, i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Because this is static, the library starts once per process on the first input; if that start
  // fails, every input returns at once.
  static const int started = PKCS7Init(nullptr, 0);
  // Inputs longer than INT_MAX cannot be passed as the library's int lengths.
  if (started != 0 || size > INT_MAX) return 0;
  int length = static_cast<int>(size);
  // Format 0 lets messages be read as DER or PEM.
  SetInputFormat(MP_FORMAT_UNKNOWN);
  RecogniseMessage(data, length);
  CheckSignatures(data, length);
  ReadCertificates(data, length);
  ReadRequests(data, length);
  ReadNames(data, length);
  return 0;
}
