/*
 * Builds a detached CMS signature in steps: an empty SignedData marked partial, one signer, an
 * explicit signing time, then finalizing over the content and encoding to DER. Finalizing runs
 * while SeededRandomness is active, so the randomness it consumes comes from the caller's Random.
 */
#include "cms_signature.h"

#include "seeded_randomness.h"
#include "signing_keys.h"

namespace demo {

std::string SignDetached(X509* certificate, EVP_PKEY* key, std::string_view content, std::time_t signingTime,
                         Random& random) {
  constexpr unsigned int kFlags = CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP | CMS_PARTIAL;
  // CMS_PARTIAL holds finalizing back so that the signer and its attribute can be added first.
  CmsPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, kFlags));
  Check(cms != nullptr, "CMS_sign");
  CMS_SignerInfo* signerInfo = CMS_add1_signer(cms.get(), certificate, key, DigestFor(key), kFlags);
  Check(signerInfo != nullptr, "CMS_add1_signer");
  Asn1TimePtr time(ASN1_TIME_set(nullptr, signingTime));
  Check(time != nullptr, "ASN1_TIME_set");
  // With a signing time present, finalizing adds none of its own.
  Check(CMS_signed_add1_attr_by_NID(signerInfo, NID_pkcs9_signingTime, ASN1_STRING_type(time.get()), time.get(), -1) == 1,
        "add signing time");
  BioPtr data(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
  {
    const SeededRandomness seeded(random);
    Check(data != nullptr && CMS_final(cms.get(), data.get(), nullptr, kFlags) == 1, "CMS_final");
  }

  unsigned char* der = nullptr;
  const int length = i2d_CMS_ContentInfo(cms.get(), &der);
  Check(length > 0, "i2d_CMS_ContentInfo");
  std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
  // OpenSSL allocated the DER buffer, so it is freed once the bytes are copied out.
  OPENSSL_free(der);
  return out;
}

}  // namespace demo
