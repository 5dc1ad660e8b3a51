// The certificate functions that the provider exports beside the provider
// interface, and the records they fill. The layouts are part of the interface.
#pragma once

#include <cstdint>

#include "cipherhub/interface/crypto_records.h"

// A Windows FILETIME: 100-nanosecond intervals since 1601-01-01 UTC.
struct CertificateFileTime {
  std::uint32_t low;
  std::uint32_t high;
};

inline constexpr std::int32_t kCertificateInfoTag = 1443689;
inline constexpr std::int32_t kCertificateInfoExtendedTag = 1443690;
inline constexpr std::int32_t kCertificateInfoExtensionTag = 0x2052007;
inline constexpr std::int32_t kCertificateInfo2Tag = 0x20181001;

// Filled only when its tag is kCertificateInfoExtensionTag: the first eight
// texts of Message-PRO's certificate information, each cut to fit.
struct CertificateInfoExtension {
  std::int32_t tag;
  char commonName[128];
  char emailAddress[128];
  char organization[128];
  char organizationalUnit[64];
  char title[64];
  char locality[64];
  char stateOrProvince[64];
  char country[40];
};

// The caller sets the tag and zeroes the rest; texts are the provider's
// (CPAPI_AllocMemory) and released by CPAPI_FreeCertificateInfo.
struct CertificateInfo {
  std::int32_t tag;  // kCertificateInfoTag, or kCertificateInfoExtendedTag with the extension
  char* serialNumber;
  void* serialNumber2;
  std::uint8_t serialExtra[8];
  char* issuer;
  void* issuer2;
  std::uint8_t issuerExtra[8];
  char* subject;
  void* subject2;
  char* publicKeyAlgorithm;
  CertificateFileTime validFrom;
  CertificateFileTime validTo;
  CertificateInfoExtension extension;  // present only with kCertificateInfoExtendedTag
};

struct CertificateNameAttribute {
  char oid[128];
  char value[2048];
};

// Filled by CPAPI_GetCertificateInfoEx2, which sets the tag; the texts and the
// array are released by the caller with CPAPI_FreeMemory.
struct CertificateInfo2 {
  std::int32_t tag;
  char* serialNumber;
  char* subject;
  char* issuer;
  void* reserved;
  char* publicKeyAlgorithm;
  CertificateFileTime validFrom;
  CertificateFileTime validTo;
  CertificateNameAttribute* nameAttributes;
  std::int32_t nameAttributeCount;
};

#pragma GCC visibility push(default)
extern "C" {

std::int32_t CPAPI_GetCertificateInfo(const char* certificateFile, char** issuer, char** subject, char** serial,
                                      char** validFrom, char** validTo, char* err, std::int32_t errLen);
std::int32_t CPAPI_GetCertificateInfoEx(const char* certificateFile, CertificateInfo* info, char* err,
                                        std::int32_t errLen);
// certificate: a certificate file. Given the certificate itself as PEM text, only the
// name attributes are filled: the other texts are read from a file.
std::int32_t CPAPI_GetCertificateInfoEx2(const char* certificate, CertificateInfo2* info, char* err,
                                         std::int32_t errLen);
std::int32_t CPAPI_FreeCertificateInfo(CertificateInfo* info, char* err, std::int32_t errLen);
std::int32_t CPAPI_FreeCertificateInfoEx(void* info, char* err, std::int32_t errLen);
std::int32_t CPAPI_CheckCertificateValidityPeriod(const char* certificateFile, std::int32_t warningDays, char* err,
                                                  std::int32_t errLen);
std::int32_t CPAPI_SetInputFormat(std::int32_t format, char* err, std::int32_t errLen);
std::int32_t CPAPI_SetOutputFormat(std::int32_t format, char* err, std::int32_t errLen);
std::int32_t CPAPI_UseCertificateSerialNumberInsteadOfSubject(void);
std::int32_t CPAPI_CheckPSE(const char* psePath, std::int32_t check, void* reserved, char* err, std::int32_t errLen);
std::int32_t CPAPI_PSEHavePassword(const char* psePath);
// 0 when a key of the carrier fits the certificate, 1 when none does, 0xFFFFFFFF without a carrier.
std::uint32_t CPAPI_CheckPrivateKeysToCertCorrespondence(const char* certificateFile, const char* psePath,
                                                         const char* keysDirectory);
std::int32_t CheckCertExtensionFor_EXT_KEY_USAGE_OID(const char* certificate, const char* oid, char* err,
                                                     std::int32_t errLen);

}  // extern "C"
#pragma GCC visibility pop
