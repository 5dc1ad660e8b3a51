#include "envelope.h"

#include <openssl/err.h>

#include <climits>

#include "key_ring.h"
#include "openssl_io.h"
#include "settings.h"
#include "status.h"

namespace mespro {
namespace {

bool OpensTransport(CMS_ContentInfo* message, CMS_RecipientInfo* recipient, EVP_PKEY* key) {
  EVP_PKEY_up_ref(key);
  CMS_RecipientInfo_set0_pkey(recipient, key);
  bool opened = CMS_RecipientInfo_decrypt(message, recipient) == 1;
  CMS_RecipientInfo_set0_pkey(recipient, nullptr);
  return opened;
}

bool OpensAgreement(CMS_ContentInfo* message, CMS_RecipientInfo* recipient, EVP_PKEY* key) {
  STACK_OF(CMS_RecipientEncryptedKey)* keys = CMS_RecipientInfo_kari_get0_reks(recipient);
  for (int i = 0; i < sk_CMS_RecipientEncryptedKey_num(keys); ++i) {
    CMS_RecipientInfo_kari_set0_pkey(recipient, key);
    bool opened = CMS_RecipientInfo_kari_decrypt(message, recipient, sk_CMS_RecipientEncryptedKey_value(keys, i)) == 1;
    CMS_RecipientInfo_kari_set0_pkey(recipient, nullptr);
    if (opened) return true;
  }
  return false;
}

// Each recipient info is tried with each kept key on its own, so that a wrong key
// fails there instead of yielding a random content key.
bool SetContentKey(CMS_ContentInfo* message) {
  STACK_OF(CMS_RecipientInfo)* recipients = CMS_get0_RecipientInfos(message);
  for (int i = 0; i < sk_CMS_RecipientInfo_num(recipients); ++i) {
    CMS_RecipientInfo* recipient = sk_CMS_RecipientInfo_value(recipients, i);
    int type = CMS_RecipientInfo_type(recipient);
    for (const pse::KeyPtr& key : KeptKeys()) {
      bool opened = (type == CMS_RECIPINFO_TRANS && OpensTransport(message, recipient, key.get())) ||
                    (type == CMS_RECIPINFO_AGREE && OpensAgreement(message, recipient, key.get()));
      ERR_clear_error();
      if (opened) return true;
    }
  }
  return false;
}

}  // namespace

std::string EncryptData(const CipherContext& context, std::string_view data) {
  if (context.recipients.empty()) Fail(status::kNoRecipient);
  if (data.size() > INT_MAX) Fail(status::kInputUnreadable);
  pse::CertificateStackPtr recipients(sk_X509_new_null());
  if (!recipients) Fail(status::kNoMemory);
  for (const pse::CertificatePtr& certificate : context.recipients) {
    X509_up_ref(certificate.get());
    sk_X509_push(recipients.get(), certificate.get());
  }
  pse::BioPtr content(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
  pse::CmsPtr message(content ? CMS_encrypt(recipients.get(), content.get(), MessageCipher(), CMS_BINARY) : nullptr);
  if (!message) Fail(status::kNoRecipient);
  return EncodeMessage(message.get(), CurrentSettings().output_format);
}

std::string DecryptMessage(std::string_view bytes) {
  pse::CmsPtr message = DecodeMessage(bytes, CurrentSettings().input_format);
  if (!message) Fail(status::kDecodingFailed);
  if (OBJ_obj2nid(CMS_get0_type(message.get())) != NID_pkcs7_enveloped) Fail(status::kNotEncrypted);
  if (KeptKeys().empty() || !SetContentKey(message.get())) Fail(status::kNoFittingKey);
  pse::BioPtr out(BIO_new(BIO_s_mem()));
  if (!out || CMS_decrypt(message.get(), nullptr, nullptr, nullptr, out.get(), CMS_BINARY) != 1) {
    Fail(status::kDecryptionFailed);
  }
  char* data = nullptr;
  long size = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace mespro
