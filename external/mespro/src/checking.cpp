/*
 * Checks each SignerInfo of a CMS SignedData message whose content is attached or passed
 * separately. The content is first read through ContentChain so that CMS's digest BIOs see it, and
 * is returned as the outcome's content. Each SignerInfo is then matched against candidate
 * certificates, described, and given its own status from the chain check and the signature check.
 * Any failing signer makes the overall status kUnverifiedSignatures, and the new results replace
 * the context's only once every signer is done.
 */
#include "checking.h"

#include <openssl/err.h>

#include <climits>

#include "certificate_texts.h"
#include "status.h"
#include "trust_store.h"

namespace mespro {
namespace {

// Reads the content through the chain CMS_dataInit built, so that its digest BIOs
// see every byte; frees the chain up to (not including) the caller's content BIO.
class ContentChain {
 public:
  // CMS_dataInit pushes digest BIOs onto the detached BIO or onto the message's own content.
  // Without a detached BIO, a null chain means the message had no readable content.
  ContentChain(CMS_ContentInfo* message, BIO* detached) : detached_(detached), chain_(CMS_dataInit(message, detached)) {
    if (chain_ == nullptr) Fail(detached == nullptr ? status::kInputUnreadable : status::kDecodingFailed);
  }
  // Pops and frees only the BIOs CMS_dataInit pushed, stopping at the caller's BIO, which stays
  // with the caller's owner.
  ~ContentChain() {
    while (chain_ != nullptr && chain_ != detached_) {
      BIO* next = BIO_pop(chain_);
      BIO_free(chain_);
      chain_ = next;
    }
  }
  ContentChain(const ContentChain&) = delete;
  ContentChain& operator=(const ContentChain&) = delete;

  // Reads to the end in 16 KiB pieces. A read of 0 ends normally, while a negative read that is
  // not a retry throws kDecodingFailed.
  std::string ReadAll() {
    std::string content;
    char buffer[16384];
    int read = 0;
    while ((read = BIO_read(chain_, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(read));
    if (read < 0 && !BIO_should_retry(chain_)) Fail(status::kDecodingFailed);
    return content;
  }

  BIO* get() const { return chain_; }

 private:
  BIO* detached_;
  BIO* chain_;
};

// The first candidate that CMS_SignerInfo_cert_cmp matches to the SignerInfo's identifier; null if
// none does.
X509* SignerCertificate(CMS_SignerInfo* signer, STACK_OF(X509)* candidates) {
  for (int i = 0; i < sk_X509_num(candidates); ++i) {
    X509* candidate = sk_X509_value(candidates, i);
    if (CMS_SignerInfo_cert_cmp(signer, candidate) == 0) return candidate;
  }
  return nullptr;
}

// The checks run in order: a missing certificate, then any non-zero status from CheckCertificate
// for smime_sign, then the signature itself. The certificate is attached to the SignerInfo before
// verifying. Signed attributes are verified only when present, and verify_content checks against
// the chain that ReadAll has already run through. The error queue is cleared so that a mismatch
// leaves nothing behind.
int SignatureStatus(CMS_SignerInfo* signer, X509* certificate, STACK_OF(X509)* untrusted, BIO* content) {
  if (certificate == nullptr) return status::kSignerCertificateNotFound;
  if (int chain = CheckCertificate(certificate, untrusted, "smime_sign")) return chain;
  CMS_SignerInfo_set1_signer_cert(signer, certificate);
  bool attributes_hold = CMS_signed_get_attr_count(signer) < 0 || CMS_SignerInfo_verify(signer) == 1;
  bool content_holds = attributes_hold && CMS_SignerInfo_verify_content(signer, content) == 1;
  ERR_clear_error();
  return content_holds ? status::kOk : status::kSignatureMismatch;
}

// Without a certificate, issuer and serial come from the SignerInfo's own identifier and subject
// stays empty. For a key identifier, all three stay empty.
SignatureResult Describe(CMS_SignerInfo* signer, X509* certificate) {
  SignatureResult result;
  if (certificate != nullptr) {
    result.issuer = NameText(X509_get_issuer_name(certificate));
    result.subject = NameText(X509_get_subject_name(certificate));
    result.serial = SerialText(X509_get0_serialNumber(certificate));
    result.certificate_found = true;
  } else {
    SignerIdentity(signer, result.issuer, result.serial);
  }
  return result;
}

}  // namespace

// On false, issuer and serial are left as they were.
bool SignerIdentity(CMS_SignerInfo* signer, std::string& issuer, std::string& serial) {
  ASN1_OCTET_STRING* key_id = nullptr;
  X509_NAME* issuer_name = nullptr;
  ASN1_INTEGER* serial_number = nullptr;
  if (CMS_SignerInfo_get0_signer_id(signer, &key_id, &issuer_name, &serial_number) != 1 || issuer_name == nullptr) {
    return false;
  }
  issuer = NameText(issuer_name);
  serial = SerialText(serial_number);
  return true;
}

CheckOutcome CheckSignedMessage(SignContext& context, CMS_ContentInfo* message,
                                std::optional<std::string_view> detached_data) {
  if (OBJ_obj2nid(CMS_get0_type(message)) != NID_pkcs7_signed) Fail(status::kNotSigned);
  // OpenSSL reads absent content as empty: a detached signature over "" would then hold.
  if (!detached_data && CMS_is_detached(message) == 1) Fail(status::kInputUnreadable);
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(message);
  CheckOutcome outcome;
  // BIO_new_mem_buf takes an int length, so larger detached data is refused before the cast.
  if (detached_data && detached_data->size() > INT_MAX) Fail(status::kInputUnreadable);
  pse::BioPtr detached(detached_data ? BIO_new_mem_buf(detached_data->data(), static_cast<int>(detached_data->size()))
                                     : nullptr);
  ContentChain content(message, detached.get());
  // The content is read before the signers are counted, so a message without SignerInfos still
  // returns its content with kNoSignatures. In that case context.results is not touched.
  outcome.content = content.ReadAll();
  if (sk_CMS_SignerInfo_num(signers) <= 0) {
    outcome.status = status::kNoSignatures;
    return outcome;
  }

  pse::CertificateStackPtr carried(CMS_get1_certs(message));
  // The same candidate stack serves to find each signer and as the untrusted certificates for its
  // chain check.
  pse::CertificateStackPtr candidates = SignerCandidates(carried.get());

  std::vector<SignatureResult> results;
  for (int i = 0; i < sk_CMS_SignerInfo_num(signers); ++i) {
    CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, i);
    X509* certificate = SignerCertificate(signer, candidates.get());
    SignatureResult result = Describe(signer, certificate);
    result.status = SignatureStatus(signer, certificate, candidates.get(), content.get());
    // outcome.status starts at 0 and can only become kUnverifiedSignatures; one failing signer is
    // enough.
    if (result.status != status::kOk) outcome.status = status::kUnverifiedSignatures;
    results.push_back(std::move(result));
  }
  context.results = std::move(results);
  return outcome;
}

}  // namespace mespro
