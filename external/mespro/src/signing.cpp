/*
 * Builds CMS SignedData from a SignContext. AddSignerTo pairs a certificate with the kept private
 * key that fits it. SignData opens a partial CMS structure, sets the content type, adds every
 * signer with its digest, then streams the data in and finalises. The same SignFlags value goes to
 * CMS_sign, each CMS_add1_signer and CMS_final.
 */
#include "signing.h"

#include <climits>

#include "algorithms.h"
#include "key_ring.h"
#include "openssl_io.h"
#include "settings.h"
#include "status.h"

namespace mespro {
namespace {

unsigned int SignFlags(const SignOptions& options) {
  // The capabilities attribute would list S/MIME ciphers, which says nothing here.
  unsigned int flags = CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
  if (options.detached) flags |= CMS_DETACHED;
  if (!options.insert_certificate) flags |= CMS_NOCERTS;
  return flags;
}

void SetContentType(CMS_ContentInfo* message, const std::string& oid) {
  if (oid.empty()) return;
  std::unique_ptr<ASN1_OBJECT, pse::FreeWith<ASN1_OBJECT_free>> type(OBJ_txt2obj(oid.c_str(), 1));
  if (!type || CMS_set1_eContentType(message, type.get()) != 1) Fail(status::kNoSigner);
}

}  // namespace

void AddSignerTo(SignContext& context, pse::CertificatePtr certificate) {
  EVP_PKEY* key = KeptKeyFor(certificate.get());
  if (key == nullptr) Fail(status::kNoFittingKey);
  // KeyPtr releases one reference when the signer goes, so one is added for it while the key ring
  // keeps its own.
  EVP_PKEY_up_ref(key);
  context.signers.push_back({std::move(certificate), pse::KeyPtr(key)});
}

SignOptions ConfiguredSignOptions(bool detached) {
  return SignOptions{detached, CurrentSettings().insert_certificate, CurrentSettings().output_format};
}

std::string SignData(const SignContext& context, std::string_view data, const SignOptions& options) {
  if (context.signers.empty()) Fail(status::kNoSigner);
  // BIO_new_mem_buf takes an int length, so larger data would be cut short by the cast below.
  if (data.size() > INT_MAX) Fail(status::kInputUnreadable);
  unsigned int flags = SignFlags(options);
  // CMS_PARTIAL in the flags leaves the structure open, so the content type and signers can still
  // be added before CMS_final.
  pse::CmsPtr message(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
  if (!message) Fail(status::kNoMemory);
  SetContentType(message.get(), context.content_type);
  for (const Signer& signer : context.signers) {
    const EVP_MD* digest = SigningDigest(signer.key.get(), CurrentSettings().digest);
    if (CMS_add1_signer(message.get(), signer.certificate.get(), signer.key.get(), digest, flags) == nullptr) {
      Fail(status::kNoSigner);
    }
  }
  pse::BioPtr content(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
  if (!content || CMS_final(message.get(), content.get(), nullptr, flags) != 1) Fail(status::kEncodingFailed);
  return EncodeMessage(message.get(), options.format);
}

}  // namespace mespro
