// What a certificate request holds: its names, key, signature and
// fingerprint, in records that the provider makes and releases.
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include "cryptbridge/certificates/provider_memory.h"
#include "cryptbridge/certificates/subject_name_attributes.h"
#include "cryptbridge/frame/call_language.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/message_pro_start.h"
#include "cryptbridge/frame/mespro_text.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/keys/key_api.h"
#include "cryptbridge/keys/message_pro_handles.h"
#include "cryptbridge/keys/request_forms.h"
#include "cryptbridge/keys/request_info_records.h"
#include "cryptbridge/keys/request_texts.h"
#include "cryptbridge/resources/message_ids.h"

using namespace cryptbridge;
using winsupport::ErrorBuffer;

namespace {

// The request as the caller gave it: a file path, or bytes.
struct RequestSource {
  // kRequestFromFile or kRequestInMemory; KnownSource refuses any other kind.
  std::int32_t kind;
  const void* request;
  // Read only for bytes in memory; a length of zero or below makes Bytes empty.
  std::int32_t length;

  const char* Path() const { return static_cast<const char*>(request); }
  std::string_view Bytes() const {
    return {static_cast<const char*>(request), length > 0 ? static_cast<std::size_t>(length) : 0};
  }
  // A file source is empty when its path is empty, a memory source when its length is zero or
  // below.
  bool Empty() const {
    if (request == nullptr) return true;
    return kind == kRequestInMemory ? length <= 0 : *Path() == '\0';
  }
};

// Writes a failed status in the language; true for status 0.
bool Passed(int status, winsupport::Language language, const ErrorBuffer& err) {
  WriteMessageProStatusIn(err, language, status);
  return status == 0;
}

bool KnownSource(const RequestSource& source, winsupport::Language language, const ErrorBuffer& err) {
  if (source.kind == kRequestFromFile || source.kind == kRequestInMemory) return true;
  WriteMessageIn(err, language, kMsgWrongInputFormat);
  return false;
}

// An absent text leaves the pointer null.
void PutText(char** slot, const char* text) {
  // A null text leaves the slot as it is, null in a freshly made record.
  if (text != nullptr) PutCallerText(slot, text);
}

// An empty string counts as absent too and leaves the slot unchanged.
void PutText(char** slot, const std::string& text) {
  if (!text.empty()) PutCallerText(slot, text);
}

template <std::size_t size>
void CopyField(char (&field)[size], const char* text) {
  // Copies a possibly null text into a fixed field, bounded by the field's size.
  winsupport::CopyText(field, size, text != nullptr ? text : "");
}

// The names go into fixed fields. The subject, extensions, key, signature and fingerprint go into
// separate blocks, which CPAPI_FreeCertRequestInfo frees.
void FillRecord(CertRequestInfo& record, const MP_REQUEST_INFO& info, const std::string& fingerprint) {
  PutText(&record.subject, info.subject);
  CopyField(record.commonName, info.common_name);
  CopyField(record.emailAddress, info.email_address);
  CopyField(record.organization, info.organization);
  CopyField(record.organizationalUnit, info.organizational_unit);
  CopyField(record.title, info.title);
  CopyField(record.locality, info.locality);
  CopyField(record.stateOrProvince, info.state_or_province);
  CopyField(record.country, info.country);
  PutText(&record.extensions, info.extensions);
  PutText(&record.publicKey, info.public_key);
  PutText(&record.signature, info.signature);
  PutText(&record.fingerprint, fingerprint);
}

std::int32_t FillRequestInfo(const RequestSource& source, CertRequestInfo& record, winsupport::Language language,
                             const ErrorBuffer& err) {
  // The start object lives until the function returns, so it spans both the info read and the
  // fingerprint read.
  OperationStart start;
  if (!start.Begin(err) || !KnownSource(source, language, err)) return 0;
  const MessageProEntries& mp = MessagePro();
  const bool inFile = source.kind == kRequestFromFile;
  MP_REQUEST_INFO* read = nullptr;
  // A file source is read by path, a memory source as exactly length bytes; unlike the Ex call, no
  // Base64 or signed form is tried.
  const int status = inFile ? mp.GetRequestInfo(source.Path(), &read)
                            : mp.GetRequestInfoBuffer(source.request, source.length, &read);
  // Owns the info from here, so it is released on every return.
  const RequestInfo info(read);
  if (!Passed(status, language, err)) return 0;
  // The fingerprint comes from a second read of the same path or bytes.
  const std::string fingerprint =
      TakeText(inFile ? mp.GetRequestFingerprint(source.Path())
                      : mp.GetRequestFingerprintBuffer(source.request, source.length));
  // An empty fingerprint counts as a failure, reported with Message-PRO's last error.
  if (fingerprint.empty()) {
    Passed(mp.GetMessageProLastError(), language, err);
    return 0;
  }
  FillRecord(record, *info, fingerprint);
  return 1;
}

void FillKeyTexts(CertRequestInfo2& record, const MP_REQUEST_INFO& info) {
  // Null key or signature texts are passed as empty strings.
  const RequestKeyTexts texts = ReadRequestKeyTexts(info.public_key != nullptr ? info.public_key : "",
                                                    info.signature != nullptr ? info.signature : "");
  PutText(&record.publicKeyAlgorithm, texts.publicKeyAlgorithm);
  PutText(&record.publicKey, texts.publicKey);
  PutText(&record.signatureAlgorithm, texts.signatureAlgorithm);
  PutText(&record.signature, texts.signature);
}

std::int32_t FillRequestInfo2(const RequestSource& source, CertRequestInfo2& record, winsupport::Language language,
                              const ErrorBuffer& err) {
  OperationStart start;
  if (!start.Begin(err) || !KnownSource(source, language, err)) return 0;
  const MessageProEntries& mp = MessagePro();
  RequestInfo info;
  std::string parsed;
  const bool inFile = source.kind == kRequestFromFile;
  int status = 0;
  if (inFile) {
    MP_REQUEST_INFO* read = nullptr;
    status = mp.GetRequestInfo(source.Path(), &read);
    info.reset(read);
  } else {
    // Memory may hold the request, its Base64, or a Base64 signed message; parsed receives the
    // bytes that held the request.
    status = ReadRequestInAnyForm(source.Bytes(), info, parsed);
  }
  if (!Passed(status, language, err)) return 0;
  FillKeyTexts(record, *info);
  // For memory, the context is built from the parsed bytes, not the caller's, so a Base64 or
  // signed input still gives the request itself; for a file, length is passed with the path.
  const RequestContext context(inFile ? mp.MP_GetRequestContext(MP_SOURCE_FILE, source.Path(), source.length)
                                      : mp.MP_GetRequestContext(MP_SOURCE_MEMORY, parsed.data(),
                                                                static_cast<int>(parsed.size())));
  if (!context) {
    Passed(mp.GetMessageProLastError(), language, err);
    return 0;
  }
  // The name attributes come from the request context rather than from info;
  // CPAPI_FreeCertRequestInfoEx frees the resulting array.
  return ListSubjectNameAttributes(mp.MP_GetRequestContextParam, context.get(), &record.nameAttributes,
                                   &record.nameAttributeCount, err)
             ? 1
             : 0;
}

// Frees one text block that PutText gave the caller.
void FreeText(char** slot) { FreeCallerBlock(reinterpret_cast<void**>(slot)); }

}  // namespace

extern "C" {

std::int32_t CPAPI_GetCertRequestInfo(CpdProviderHandle, std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                      std::uint16_t resourceSubLanguage, void*, std::int32_t sourceKind,
                                      const void* request, std::int32_t requestLength, CertRequestInfo** info, void*,
                                      void*, void*, void*, char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  const winsupport::Language language = CallLanguage(primaryLanguage, subLanguage, resourceSubLanguage);
  // A null out pointer is refused before any record is made.
  if (info == nullptr) {
    WriteMessageIn(error, language, kMsgWrongInputFormat);
    return 0;
  }
  // The record is handed to the caller before the source is checked, so a call refused after this
  // point still leaves a record to free.
  auto* record = static_cast<CertRequestInfo*>(NewKeptRecord(sizeof(CertRequestInfo), kCertRequestInfoTag));
  *info = record;
  // A failed allocation returns 0 with *info set to null.
  if (record == nullptr) return 0;
  const RequestSource source{sourceKind, request, requestLength};
  if (source.Empty()) {
    WriteMessageIn(error, language, kMsgWrongInputFormat);
    return 0;
  }
  // Taken only after the input checks, so refused input never waits on the mutex.
  std::lock_guard lock(ProviderMutex());
  return GuardVendorCall(error, 0, [&] { return FillRequestInfo(source, *record, language, error); });
}

std::int32_t CPAPI_FreeCertRequestInfo(CpdProviderHandle, std::uint16_t, std::uint16_t, std::uint16_t, void*,
                                       CertRequestInfo* info) {
  // A record that TakeBackRecord does not accept under kCertRequestInfoTag is left alone and 0 is
  // returned.
  if (!TakeBackRecord(info, kCertRequestInfoTag)) return 0;
  // These are the text slots FillRecord may set; the name fields are arrays inside the record.
  for (char** text : {&info->subject, &info->extensions, &info->publicKey, &info->signature, &info->fingerprint}) {
    FreeText(text);
  }
  std::free(info);
  return 1;
}

// All input is checked before a record is made, so a refused call leaves *info as it was.
std::int32_t CPAPI_GetCertRequestInfoEx(CpdProviderHandle, std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                        std::uint16_t resourceSubLanguage, void*, std::int32_t sourceKind,
                                        const void* request, std::int32_t requestLength, CertRequestInfo2** info,
                                        char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  const winsupport::Language language = CallLanguage(primaryLanguage, subLanguage, resourceSubLanguage);
  const RequestSource source{sourceKind, request, requestLength};
  if (info == nullptr || source.Empty()) {
    WriteMessageIn(error, language, kMsgWrongInputFormat);
    return 0;
  }
  auto* record = static_cast<CertRequestInfo2*>(NewKeptRecord(sizeof(CertRequestInfo2), kCertRequestInfo2Tag));
  *info = record;
  if (record == nullptr) return 0;
  std::lock_guard lock(ProviderMutex());
  return GuardVendorCall(error, 0, [&] { return FillRequestInfo2(source, *record, language, error); });
}

std::int32_t CPAPI_FreeCertRequestInfoEx(CpdProviderHandle, std::uint16_t, std::uint16_t, std::uint16_t, void*,
                                         CertRequestInfo2* info) {
  // Refused unless TakeBackRecord accepts the record under kCertRequestInfo2Tag.
  if (!TakeBackRecord(info, kCertRequestInfo2Tag)) return 0;
  for (char** text : {&info->publicKeyAlgorithm, &info->publicKey, &info->signatureAlgorithm, &info->signature}) {
    FreeText(text);
  }
  // The name attribute array is freed as one block before the record.
  std::free(info->nameAttributes);
  std::free(info);
  return 0;
}

}  // extern "C"
