// Owning pointers for the OpenSSL objects both cryptographic libraries use.
#pragma once

#include <openssl/pem.h>  // before cms.h, which declares its PEM functions only then
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace pse {

// The free function is a template argument, so the deleter holds no state. The templated
// operator() accepts whatever pointer type that function takes.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* object) const {
    Free(object);
  }
};

// sk_X509_pop_free calls X509_free on every certificate before freeing the stack itself, so the
// pointer owns the certificates as well as the stack.
inline void FreeCertificateStack(STACK_OF(X509)* certificates) { sk_X509_pop_free(certificates, X509_free); }
inline void FreeExtensionStack(STACK_OF(X509_EXTENSION)* extensions) {
  sk_X509_EXTENSION_pop_free(extensions, X509_EXTENSION_free);
}
// OPENSSL_free is a macro, so it cannot be named as a template argument. These functions give it
// an address, one for each pointer type, so that the deleter's parameter type matches the owned
// pointer.
inline void FreeOpenSslText(char* text) { OPENSSL_free(text); }
inline void FreeOpenSslBytes(unsigned char* bytes) { OPENSSL_free(bytes); }

using BioPtr = std::unique_ptr<BIO, FreeWith<BIO_free_all>>;
using CertificatePtr = std::unique_ptr<X509, FreeWith<X509_free>>;
using CertificateStackPtr = std::unique_ptr<STACK_OF(X509), FreeWith<FreeCertificateStack>>;
using CipherContextPtr = std::unique_ptr<EVP_CIPHER_CTX, FreeWith<EVP_CIPHER_CTX_free>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, FreeWith<CMS_ContentInfo_free>>;
using CrlPtr = std::unique_ptr<X509_CRL, FreeWith<X509_CRL_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, FreeWith<X509_EXTENSION_free>>;
using ExtensionStackPtr = std::unique_ptr<STACK_OF(X509_EXTENSION), FreeWith<FreeExtensionStack>>;
using KeyContextPtr = std::unique_ptr<EVP_PKEY_CTX, FreeWith<EVP_PKEY_CTX_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, FreeWith<EVP_PKEY_free>>;
using NamePtr = std::unique_ptr<X509_NAME, FreeWith<X509_NAME_free>>;
using OpenSslBytesPtr = std::unique_ptr<unsigned char, FreeWith<FreeOpenSslBytes>>;
using OpenSslTextPtr = std::unique_ptr<char, FreeWith<FreeOpenSslText>>;
using PrivateKeyInfoPtr = std::unique_ptr<PKCS8_PRIV_KEY_INFO, FreeWith<PKCS8_PRIV_KEY_INFO_free>>;
using RequestPtr = std::unique_ptr<X509_REQ, FreeWith<X509_REQ_free>>;
using StoreContextPtr = std::unique_ptr<X509_STORE_CTX, FreeWith<X509_STORE_CTX_free>>;
using StorePtr = std::unique_ptr<X509_STORE, FreeWith<X509_STORE_free>>;

}  // namespace pse
