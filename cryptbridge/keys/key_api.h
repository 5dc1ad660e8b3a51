// The key functions that the provider exports beside the provider interface
// (CPAPI_GenerateNewKey is part of that interface), and the records they read
// and fill. The layouts are part of the interface.
#pragma once

#include <cstdint>

#include "cipherhub/interface/crypto_records.h"
#include "cryptbridge/certificates/certificate_api.h"

inline constexpr std::int32_t kKeyGenParamsTag = 3032007;
inline constexpr std::int32_t kKeyGenParamsWithPasswordTag = 3032008;
inline constexpr std::int32_t kKeyGenParamsCachedPasswordTag = 3032009;

inline constexpr std::int32_t kCertRequestParamsTag = 4032007;
inline constexpr std::int32_t kCertRequestParamsAttributesTag = 28082018;
inline constexpr std::int32_t kCertRequestParamsUsagesTag = 11032019;

inline constexpr std::int32_t kCertRequestInfoTag = 0x2052008;
inline constexpr std::int32_t kCertRequestInfo2Tag = 0x20181025;

// Results of CPAPI_GenerateNewKey.
enum KeyGenResult : std::int32_t {
  kKeyGenDone = 0,
  kKeyGenCarrierHoldsKeys = 1,  // and overwriting was not asked for
  kKeyGenFailed = 1000,
};

// Generation flags of CPAPI_GenerateNewKey (0 is read as kKeyGenConfirmPassword).
enum KeyGenFlags : std::int32_t {
  kKeyGenConfirmPassword = 1,  // a prompted new carrier password is asked twice
  kKeyGenChangePassword = 2,   // an existing carrier gets the keys and then a new password
  kKeyGenOverwrite = 4,        // key objects already in the carrier directory are erased
};

// Initialization kinds of CPAPI_GenerateNewKey.
enum KeyGenInitKind : std::int32_t { kKeyGenFromRecord = 4, kKeyGenFromCallback = 5 };

// KeyGenParams flags.
enum KeyGenRequestFlags : std::int32_t { kKeyGenMakeRequest = 1, kKeyGenRequestToFile = 2 };

// Request kinds.
enum CertRequestKind : std::int32_t {
  kRequestWithNewKeys = 1,  // written by the key generation itself
  kRequestForNewestKey = 2,  // made afterwards for the carrier's newest key, optionally enclosed in a signature
  kSignedRequest = 3,       // written by the key generation, then signed by the signer certificate's key
};

// Sources of CPAPI_GetCertRequestInfo and CPAPI_GetCertRequestInfoEx.
enum CertRequestSource : std::int32_t { kRequestFromFile = 1, kRequestInMemory = 2 };

// Texts are taken up to their size minus one. The fields after request exist
// only with the longer tags.
struct KeyGenParams {
  std::int32_t tag;
  char algorithm[128];  // empty: the DefaultNewKeyAlgorithm setting
  char psePath[1024];
  char keyFile[1024];    // blank: none
  char keyOption[1024];  // empty: none
  std::int32_t flags;    // KeyGenRequestFlags
  const void* request;   // one of the CertRequestParams records, by its tag; read with kKeyGenMakeRequest
  char psePassword[1024];          // tags 3032008 and 3032009; empty: asked for
  std::int32_t useCachedPassword;  // tag 3032009
};

// Tag kCertRequestParamsTag: the name attributes in named fields.
struct CertRequestParams {
  std::int32_t tag;
  std::int32_t kind;   // CertRequestKind
  std::int32_t flags;
  char requestFile[1024];
  char commonName[257];
  char emailAddress[129];
  char organization[65];
  char organizationalUnit[65];
  char title[1025];
  char locality[129];
  char stateOrProvince[129];
  char country[3];
  char signingPsePath[1024];
  char signingKeyFile[1024];
  std::int32_t requestOption;
  const char* signerCertificate;
  const void* signerArgument;
};

// Tags kCertRequestParamsAttributesTag and kCertRequestParamsUsagesTag: the
// name attributes as a list of OIDs and values.
struct CertRequestParamsWithAttributes {
  std::int32_t tag;
  std::int32_t kind;
  std::int32_t flags;
  char requestFile[1024];
  char signingPsePath[1024];
  char signingKeyFile[1024];
  std::int32_t requestOption;
  const char* signerCertificate;
  const void* signerArgument;
  const CertificateNameAttribute* nameAttributes;
  std::int32_t nameAttributeCount;
  const char* extendedKeyUsages;  // tag kCertRequestParamsUsagesTag: further OIDs separated by commas
};

// Made and released by the provider. The texts are copies, in order, of the
// twelve texts of Message-PRO's request information; the fixed ones are cut to fit.
struct CertRequestInfo {
  std::int32_t tag;
  char* subject;
  std::int32_t spare;
  char commonName[128];
  char emailAddress[128];
  char organization[128];
  char organizationalUnit[64];
  char title[64];
  char locality[64];
  char stateOrProvince[64];
  char country[40];
  char* extensions;
  char* publicKey;
  char* signature;
  char* fingerprint;
};

// Made and released by the provider. The public key is the hexadecimal of a
// DER OCTET STRING of the key's bytes.
struct CertRequestInfo2 {
  std::int32_t tag;
  char* publicKeyAlgorithm;
  char* publicKey;
  char* signatureAlgorithm;
  char* signature;
  CertificateNameAttribute* nameAttributes;
  std::int32_t nameAttributeCount;
};

#pragma GCC visibility push(default)
extern "C" {

// 1 when the carrier's password was changed (the old and the new one are asked for), else 0.
std::int32_t CPAPI_ResetKeyPassword(const char* psePath, char* err, std::int32_t errLen);

// request: a file path (kRequestFromFile) or the request's bytes (kRequestInMemory).
// *info receives the record, to be released with CPAPI_FreeCertRequestInfo
// whatever the result. 1 when filled, else 0.
std::int32_t CPAPI_GetCertRequestInfo(CpdProviderHandle provider, std::uint16_t primaryLanguage,
                                      std::uint16_t subLanguage, std::uint16_t resourceSubLanguage,
                                      void* parentWindow, std::int32_t sourceKind, const void* request,
                                      std::int32_t requestLength, CertRequestInfo** info, void* reserved1,
                                      void* reserved2, void* reserved3, void* reserved4, char* err,
                                      std::int32_t errLen);
// 1 when released, 0 for a record the provider did not hand out or released already.
std::int32_t CPAPI_FreeCertRequestInfo(CpdProviderHandle provider, std::uint16_t primaryLanguage,
                                       std::uint16_t subLanguage, std::uint16_t resourceSubLanguage,
                                       void* parentWindow, CertRequestInfo* info);

// As CPAPI_GetCertRequestInfo; a request in memory may also be Base64 text of
// the request, or of a signed message that holds the request.
std::int32_t CPAPI_GetCertRequestInfoEx(CpdProviderHandle provider, std::uint16_t primaryLanguage,
                                        std::uint16_t subLanguage, std::uint16_t resourceSubLanguage,
                                        void* parentWindow, std::int32_t sourceKind, const void* request,
                                        std::int32_t requestLength, CertRequestInfo2** info, char* err,
                                        std::int32_t errLen);
// Always 0; a record the provider did not hand out, or released already, is left alone.
std::int32_t CPAPI_FreeCertRequestInfoEx(CpdProviderHandle provider, std::uint16_t primaryLanguage,
                                         std::uint16_t subLanguage, std::uint16_t resourceSubLanguage,
                                         void* parentWindow, CertRequestInfo2* info);

}  // extern "C"
#pragma GCC visibility pop
