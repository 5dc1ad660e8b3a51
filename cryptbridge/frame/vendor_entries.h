// The entry points of the two vendor libraries that the provider binds by
// name. Each list names every function once; the binding tables and the
// binding code are made from it, so a name can never be bound under another.
#pragma once

#include "mespro.h"
#include "sslpro.h"

// clang-format off
#define CRYPTBRIDGE_MESSAGE_PRO_ENTRIES(X)                                                                          \
  X(PKCS7Init) X(PKCS7Final) X(GetMessageProLastError) X(FreeBuffer) X(SetInputFormat) X(SetOutputFormat)           \
  X(SetCipherAlgorithm) X(SetDigestAlgorithm) X(SetNewKeysAlgorithm) X(InsertCertificateToSign)                     \
  X(SetPSEPasswordCallbackFun) X(Set_eTokenPasswordCallbackFun) X(Set_ruTokenPasswordCallbackFun)                   \
  X(Set_PKCS11TokenPasswordCallbackFun) X(SetKeysPasswordCallbackFun) X(SetPrivateKeyErrorCallbackFun)              \
  X(SetCertificateErrorCallbackFun) X(GetKeyFileNameForPassword)                                                    \
  X(AddCA) X(AddCAs) X(ClearCAs) X(AddCRL) X(AddCRLs) X(ClearCRLs) X(AddCertificate) X(AddCertificates)             \
  X(AddCertificateFromBuffer) X(ClearCertificates) X(GetCertificateVerifyFlags) X(SetCertificateVerifyFlags)         \
  X(AddPSEPrivateKeys) X(AddPSEPrivateKeyEx) X(CertAndPSEPrivateKeyMatch) X(CertAndPSEPrivateKeysMatch)             \
  X(CertAndPSEPrivateKeyMatchBufferEx)                                                                              \
  X(GetSignCTX) X(FreeSignCTX) X(AddSigner) X(SetSignEncapsulatedContentType) X(SignBufferEx) X(SignFile)           \
  X(GetPKCS7TypeBufferEx) X(FreePKCS7CTX) X(GetPKCS7SignatureNumber) X(GetPKCS7SignatureIssuer)                     \
  X(GetPKCS7SignatureSerial) X(CheckBufferSignEx) X(CheckBufferSign) X(GetSignatureCount) X(GetSignatureIssuer)     \
  X(GetSignatureSubject) X(GetSignatureStatus)                                                                      \
  X(GetCipherCTX) X(FreeCipherCTX) X(AddRecipient) X(EncryptBuffer) X(DecryptBuffer)                                \
  X(GetCertificateIssuer) X(GetCertificateSubject) X(GetCertificateSerial) X(GetCertificateNotBefore)               \
  X(GetCertificateNotAfter) X(GetCertPublicKeyAlgorithm) X(GetCertificateIssuerBuffer)                              \
  X(GetCertificateSubjectBuffer) X(GetCertificateSerialBuffer) X(GetCertificateNotBeforeBuffer)                     \
  X(GetCertificateNotAfterBuffer) X(GetCertPublicKeyAlgorithmBuffer) X(GetCertificateInfoEx)                        \
  X(FreeCertificateInfo) X(MP_GetCertificateContext) X(MP_GetCertificateContextParam)                               \
  X(MP_FreeCertificateContext) X(GetX509NameAttributeNumber) X(GetX509NameAttributeOID)                             \
  X(GetX509NameAttributeValue)                                                                                      \
  X(PSE_Generation) X(PSE_Copy) X(PSE_Erase) X(PSE_ChangePassword) X(ResetDistinguishedName) X(SetCommonName)       \
  X(SetCountry) X(SetStateOrProvince) X(SetLocality) X(SetOrganization) X(SetOrganizationalUnit) X(SetTitle)        \
  X(SetEmailAddress) X(SetDistinguishedNameAttribute) X(ResetExtensions) X(SetKeyUsage) X(AddExtendedKeyUsage)      \
  X(SetCertificateRequestFlags) X(NewKeysGenerationEx) X(MakePSECertificateRequestEx) X(GetRequestInfo)             \
  X(GetRequestInfoBuffer) X(FreeRequestInfo) X(GetRequestFingerprint) X(GetRequestFingerprintBuffer)                \
  X(MP_GetRequestContext) X(MP_GetRequestContextParam) X(MP_FreeRequestContext)

// This is an X-macro list for SSL-PRO. A user defines X(name) and expands the list to get one item
// per entry point, in this order. Names keep the library's own spelling, including the SPRO_
// prefix. Items have nothing between them, so X must supply its own separator, such as a semicolon
// or comma. Adding an entry point here adds it to every expansion at once.
#define CRYPTBRIDGE_SSL_PRO_ENTRIES(X)                                                                              \
  X(SPRO_Init) X(SPRO_Close) X(SPRO_SetOutputEncoding) X(SPRO_HaveError) X(SPRO_GetErrorString) X(SPRO_FreeString)   \
  X(SPRO_ClearError) X(SPRO_SetTokenPasswordCallback) X(SPRO_RandInited) X(SPRO_RandInit)                           \
  X(SPRO_CertNew) X(SPRO_CertFree) X(SPRO_CertSetPath) X(SPRO_CertRead) X(SPRO_CertGetSerialNumber)                 \
  X(SPRO_CertGetSubject) X(SPRO_CertGetIssuer) X(SPRO_CertGetNotBefore) X(SPRO_CertGetNotAfter) X(SPRO_CertVerify)   \
  X(SPRO_CertVerifyResults) X(SPRO_CertPrivateKeyPair) X(SPRO_CRLNew) X(SPRO_CRLFree) X(SPRO_CRLSetPath)            \
  X(SPRO_CRLRead) X(SPRO_PSENew) X(SPRO_PSEFree) X(SPRO_PSESetPath) X(SPRO_PSESetPasswd)                            \
  X(SPRO_PSESetPasswdCallback) X(SPRO_PSERead) X(SPRO_PrivateKeyNew) X(SPRO_PrivateKeyFree) X(SPRO_PrivateKeySetPSE) \
  X(SPRO_PrivateKeySetPasswdCallback) X(SPRO_PrivateKeySetPath) X(SPRO_PrivateKeyRead)                              \
  X(SPRO_SslCtxNew) X(SPRO_SslCtxFree) X(SPRO_SslCtxSetAuthMode) X(SPRO_SslCtxSetCertExtensionsUsage)              \
  X(SPRO_SslCtxSetCipherSuites) X(SPRO_SslCtxSetVerifyFlags) X(SPRO_SslCtxAddCertPrivateKey)                        \
  X(SPRO_SslCtxAddTrustedCA) X(SPRO_SslCtxAddUntrustedCA) X(SPRO_SslCtxAddCRL) X(SPRO_SslNew) X(SPRO_SslFree)       \
  X(SPRO_SslHandshake) X(SPRO_SslRead) X(SPRO_SslWrite) X(SPRO_SslGetPeerCertificate) X(SPRO_SslIsAlertFatal)       \
  X(SPRO_SslSessionRemove)
// clang-format on
