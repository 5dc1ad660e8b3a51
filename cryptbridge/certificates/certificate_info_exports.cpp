// Certificate information: names, serial number, key algorithm and validity
// of a certificate file or text, into records the caller passes.
#include <cstring>

#include "cryptbridge/certificates/certificate_api.h"
#include "cryptbridge/certificates/provider_memory.h"
#include "cryptbridge/certificates/subject_name_attributes.h"
#include "cryptbridge/certificates/validity_time.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/message_pro_start.h"
#include "cryptbridge/frame/mespro_text.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/error_buffer.h"
#include "winsupport/path_helpers.h"

using namespace cryptbridge;
using winsupport::ErrorBuffer;

namespace {

using BufferText = char* (*)(const void*, int);

// Hands the vendor reader the file's bytes with their size as an int and turns the text it returns
// into a std::string.
std::string TextOfBytes(BufferText read, const std::string& bytes) {
  return TakeText(read(bytes.data(), static_cast<int>(bytes.size())));
}

// An absent text leaves the caller's pointer as it was.
void PutIfPresent(char** slot, const std::string& text) {
  if (slot != nullptr && !text.empty()) PutCallerText(slot, text);
}

// Stores the parsed ticks low half first, the inverse of ValueOf: 4294967301 becomes low 5 and
// high 1. Text that does not parse leaves the slot unchanged.
void PutFileTime(CertificateFileTime& slot, const std::string& text) {
  if (const auto value = ParseValidityText(text)) {
    slot = {static_cast<std::uint32_t>(*value), static_cast<std::uint32_t>(*value >> 32)};
  }
}

bool IsCertificateInfo(const CertificateInfo* info) {
  return info != nullptr && (info->tag == kCertificateInfoTag || info->tag == kCertificateInfoExtendedTag);
}

// A null text becomes an empty field; the field's whole size is passed so CopyText knows its
// bound.
void CopyField(char* field, std::size_t size, const char* text) {
  winsupport::CopyText(field, static_cast<std::int32_t>(size), text != nullptr ? text : "");
}

void FillExtension(CertificateInfoExtension& extension, const MP_CERTIFICATE_INFO& texts) {
  CopyField(extension.commonName, sizeof extension.commonName, texts.common_name);
  CopyField(extension.emailAddress, sizeof extension.emailAddress, texts.email_address);
  CopyField(extension.organization, sizeof extension.organization, texts.organization);
  CopyField(extension.organizationalUnit, sizeof extension.organizationalUnit, texts.organizational_unit);
  CopyField(extension.title, sizeof extension.title, texts.title);
  CopyField(extension.locality, sizeof extension.locality, texts.locality);
  CopyField(extension.stateOrProvince, sizeof extension.stateOrProvince, texts.state_or_province);
  CopyField(extension.country, sizeof extension.country, texts.country);
}

// Needs both the raw bytes and Message-PRO's parsed info for the file. The texts and times come
// from the bytes, and the eight name parts come from the parsed info, but only when both the
// record and its extension carry their extended tags.
std::int32_t FillCertificateInfo(const char* file, CertificateInfo* info, const ErrorBuffer& error) {
  if (!IsCertificateInfo(info)) {
    WriteMessage(error, kMsgWrongInputFormat);
    return 0;
  }
  // A null file is read as an empty name rather than dereferenced.
  const std::string name = file != nullptr ? file : "";
  const auto bytes = winsupport::ReadWholeFile(name);
  const MessageProEntries& mp = MessagePro();
  MP_CERTIFICATE_INFO* texts = nullptr;
  // When the file cannot be read, the short-circuit means GetCertificateInfoEx is never called.
  if (!bytes || mp.GetCertificateInfoEx(name.c_str(), &texts) != 0) {
    WriteMessage(error, kMsgFileContentNotReadable, name.c_str());
    return 0;
  }
  PutIfPresent(&info->subject, TextOfBytes(mp.GetCertificateSubjectBuffer, *bytes));
  PutIfPresent(&info->issuer, TextOfBytes(mp.GetCertificateIssuerBuffer, *bytes));
  PutIfPresent(&info->serialNumber, TextOfBytes(mp.GetCertificateSerialBuffer, *bytes));
  PutIfPresent(&info->publicKeyAlgorithm, TextOfBytes(mp.GetCertPublicKeyAlgorithmBuffer, *bytes));
  PutFileTime(info->validFrom, TextOfBytes(mp.GetCertificateNotBeforeBuffer, *bytes));
  PutFileTime(info->validTo, TextOfBytes(mp.GetCertificateNotAfterBuffer, *bytes));
  if (info->tag == kCertificateInfoExtendedTag && info->extension.tag == kCertificateInfoExtensionTag) {
    FillExtension(info->extension, *texts);
  }
  mp.FreeCertificateInfo(texts);
  return 1;
}

// Takes the certificate itself as text, measured with strlen, not a file name. Null or empty
// input, or a null record, returns 0 with no message. The texts and times are read before the
// operation start. Only the context and its subject name attributes need the start.
std::int32_t FillCertificateInfo2(const char* certificate, CertificateInfo2* info, const ErrorBuffer& error) {
  if (certificate == nullptr || *certificate == '\0' || info == nullptr) return 0;
  const MessageProEntries& mp = MessagePro();
  // The tag is written before anything else, so a record that fails later still carries it.
  info->tag = kCertificateInfo2Tag;
  PutIfPresent(&info->subject, TakeText(mp.GetCertificateSubject(certificate)));
  PutIfPresent(&info->issuer, TakeText(mp.GetCertificateIssuer(certificate)));
  PutIfPresent(&info->serialNumber, TakeText(mp.GetCertificateSerial(certificate)));
  PutIfPresent(&info->publicKeyAlgorithm, TakeText(mp.GetCertPublicKeyAlgorithm(certificate)));
  PutFileTime(info->validFrom, TakeText(mp.GetCertificateNotBefore(certificate)));
  PutFileTime(info->validTo, TakeText(mp.GetCertificateNotAfter(certificate)));
  OperationStart start;
  if (!start.Begin(error)) return 0;
  void* context = mp.MP_GetCertificateContext(nullptr, certificate, static_cast<int>(std::strlen(certificate)));
  if (context == nullptr) {
    WriteMessageProStatus(error, mp.GetMessageProLastError());
    return 0;
  }
  const bool filled = ListSubjectNameAttributes(mp.MP_GetCertificateContextParam, context, &info->nameAttributes,
                                                &info->nameAttributeCount, error);
  mp.MP_FreeCertificateContext(context);
  return filled ? 1 : 0;
}

}  // namespace

extern "C" {

std::int32_t CPAPI_GetCertificateInfo(const char* certificateFile, char** issuer, char** subject, char** serial,
                                      char** validFrom, char** validTo, char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  // A null file name becomes an empty name, which the read then fails on and which appears in the
  // message.
  const std::string name = certificateFile != nullptr ? certificateFile : "";
  const auto bytes = winsupport::ReadWholeFile(name);
  if (!bytes) {
    WriteMessage(error, kMsgFileContentNotReadable, name.c_str());
    return 0;
  }
  // The file is read outside the guard; only the Message-PRO calls run inside it. Any null out
  // pointer is skipped, and unlike CPAPI_GetCertificateInfoEx the two dates come back as texts.
  return GuardVendorCall(error, 0, [&] {
    const MessageProEntries& mp = MessagePro();
    PutIfPresent(issuer, TextOfBytes(mp.GetCertificateIssuerBuffer, *bytes));
    PutIfPresent(subject, TextOfBytes(mp.GetCertificateSubjectBuffer, *bytes));
    PutIfPresent(serial, TextOfBytes(mp.GetCertificateSerialBuffer, *bytes));
    PutIfPresent(validFrom, TextOfBytes(mp.GetCertificateNotBeforeBuffer, *bytes));
    PutIfPresent(validTo, TextOfBytes(mp.GetCertificateNotAfterBuffer, *bytes));
    return 1;
  });
}

std::int32_t CPAPI_GetCertificateInfoEx(const char* certificateFile, CertificateInfo* info, char* err,
                                        std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  return GuardVendorCall(error, 0, [&] { return FillCertificateInfo(certificateFile, info, error); });
}

std::int32_t CPAPI_GetCertificateInfoEx2(const char* certificate, CertificateInfo2* info, char* err,
                                         std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  return GuardVendorCall(error, 0, [&] { return FillCertificateInfo2(certificate, info, error); });
}

std::int32_t CPAPI_FreeCertificateInfo(CertificateInfo* info, char* err, std::int32_t errLen) {
  if (!IsCertificateInfo(info)) {
    WriteMessage({err, errLen}, kMsgWrongInputFormat);
    return 0;
  }
  // Each slot is freed and set to null, so a second call on the same record only frees null
  // pointers. The name-part arrays of the extension are part of the record and need no release.
  for (void** slot : {reinterpret_cast<void**>(&info->serialNumber), reinterpret_cast<void**>(&info->issuer),
                      reinterpret_cast<void**>(&info->subject), reinterpret_cast<void**>(&info->publicKeyAlgorithm),
                      &info->serialNumber2, &info->issuer2, &info->subject2}) {
    FreeCallerBlock(slot);
  }
  return 1;
}

std::int32_t CPAPI_FreeCertificateInfoEx(void*, char* err, std::int32_t errLen) {
  // The texts of a CertificateInfo2 are the caller's to release with CPAPI_FreeMemory.
  WriteMessage({err, errLen}, kMsgWrongInputFormat);
  return 0;
}

}  // extern "C"
