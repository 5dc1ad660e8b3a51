// The demo's signers: GOST R 34.10-2012 512-bit keys (parameter set A) signing with
// GOST R 34.11-2012 (512 bit) unless the user is one of the few RSA signers.
#include <gtest/gtest.h>

#include <openssl/cms.h>
#include <openssl/objects.h>

#include <string>

#include "cms_signature.h"
#include "demo_pki.h"

namespace demo {
namespace {

// Prints the public key into a memory BIO, and the GOST check searches this text for the parameter
// set. The buffer has no terminating NUL, so the string is built from the length BIO_get_mem_data
// returns.
std::string PublicKeyText(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  EVP_PKEY_print_public(bio.get(), key, 0, nullptr);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

// The digest algorithm of the only signer of a DER SignedData.
int SignatureDigest(const std::string& der) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
  // d2i advances its own pointer and leaves der as it is. When parsing fails the function returns
  // NID_undef, so the comparison fails.
  CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &bytes, static_cast<long>(der.size())));
  if (!cms) return NID_undef;
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms.get()), 0);
  X509_ALGOR* digest = nullptr;
  CMS_SignerInfo_get0_algs(signer, nullptr, nullptr, &digest, nullptr);
  const ASN1_OBJECT* oid = nullptr;
  X509_ALGOR_get0(&oid, nullptr, nullptr, digest);
  return OBJ_obj2nid(oid);
}

TEST(DemoPki, EachSignerHasTheKeyAndDigestOfItsKind) {
  // A user has a signer exactly when the user's key kind is not kNone, and the signer carries the
  // same kind and revocation.
  const ReferenceData reference = MakeReferenceData(20240311, 1);
  const DemoPki pki(7, reference);
  int gost = 0, rsa = 0, revoked = 0;
  for (const User& user : reference.users) {
    SCOPED_TRACE(user.id);
    const Signer* signer = pki.FindSigner(user.id);
    ASSERT_EQ(signer != nullptr, user.key != KeyKind::kNone);
    if (signer == nullptr) continue;
    EXPECT_EQ(signer->kind, user.key);
    EXPECT_EQ(signer->revoked, user.keyRevoked);
    revoked += signer->revoked;
    // The signing randomness comes from a generator seeded with the user's id.
    Random nonces(user.id);
    const std::string signature =
        SignDetached(signer->certificate.get(), signer->key.get(), std::string("TRANS_ID=1;\0", 12), 0, nonces);
    if (signer->kind == KeyKind::kGost2012_512) {
      ++gost;
      EXPECT_EQ(EVP_PKEY_get_base_id(signer->key.get()), NID_id_GostR3410_2012_512);
      EXPECT_NE(PublicKeyText(signer->key.get()).find("ParamSet A"), std::string::npos)
          << PublicKeyText(signer->key.get());
      EXPECT_EQ(SignatureDigest(signature), NID_id_GostR3411_2012_512);
    } else {
      ++rsa;
      EXPECT_EQ(EVP_PKEY_get_base_id(signer->key.get()), EVP_PKEY_RSA);
      EXPECT_EQ(EVP_PKEY_get_bits(signer->key.get()), 2048);
      EXPECT_EQ(SignatureDigest(signature), NID_sha256);
    }
  }
  // Taken together, these require both kinds to be present, GOST to be the more common kind, and
  // exactly one key to be revoked.
  EXPECT_GT(gost, rsa) << "GOST is the demo's default";
  EXPECT_GT(rsa, 0);
  EXPECT_EQ(revoked, 1);
}

}  // namespace
}  // namespace demo
