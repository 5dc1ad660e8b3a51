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

bool IsRsaTransport(CMS_RecipientInfo* recipient) {
  X509_ALGOR* algorithm = nullptr;
  if (CMS_RecipientInfo_type(recipient) != CMS_RECIPINFO_TRANS ||
      CMS_RecipientInfo_ktri_get0_algs(recipient, nullptr, nullptr, &algorithm) != 1) {
    return false;
  }
  int nid = OBJ_obj2nid(algorithm->algorithm);
  return nid == NID_rsaEncryption || nid == NID_rsaesOaep;
}

bool IsRsa(EVP_PKEY* key) { return EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA; }

// GOST key transport and key agreement check the content key they unwrap, and their
// failures give nothing away: each recipient info is tried with each non-RSA key on
// its own, so that a wrong key fails here instead of yielding a random content key.
bool OpenedDirectly(CMS_ContentInfo* message) {
  STACK_OF(CMS_RecipientInfo)* recipients = CMS_get0_RecipientInfos(message);
  for (int i = 0; i < sk_CMS_RecipientInfo_num(recipients); ++i) {
    CMS_RecipientInfo* recipient = sk_CMS_RecipientInfo_value(recipients, i);
    if (IsRsaTransport(recipient)) continue;
    int type = CMS_RecipientInfo_type(recipient);
    for (const pse::KeyPtr& key : KeptKeys()) {
      if (IsRsa(key.get())) continue;
      bool opened = (type == CMS_RECIPINFO_TRANS && OpensTransport(message, recipient, key.get())) ||
                    (type == CMS_RECIPINFO_AGREE && OpensAgreement(message, recipient, key.get()));
      ERR_clear_error();
      if (opened) return true;
    }
  }
  return false;
}

// Whether an RSA key transport failed must not show, neither in the status nor by
// stopping early: that would be a padding oracle (Bleichenbacher). So every RSA
// recipient info is tried with every RSA key and the outcome is not looked at: when
// none opened, OpenSSL deciphers the content with a random key, as CMS_decrypt with a
// key and no certificate does, and it fails like damaged content. False when there
// was nothing to try.
bool TriedRsaTransport(CMS_ContentInfo* message) {
  bool tried = false;
  STACK_OF(CMS_RecipientInfo)* recipients = CMS_get0_RecipientInfos(message);
  for (int i = 0; i < sk_CMS_RecipientInfo_num(recipients); ++i) {
    CMS_RecipientInfo* recipient = sk_CMS_RecipientInfo_value(recipients, i);
    if (!IsRsaTransport(recipient)) continue;
    for (const pse::KeyPtr& key : KeptKeys()) {
      if (!IsRsa(key.get())) continue;
      OpensTransport(message, recipient, key.get());
      tried = true;
    }
  }
  ERR_clear_error();
  return tried;
}

}  // namespace

std::string EncryptData(const CipherContext& context, std::string_view data) {
  if (context.recipients.empty()) Fail(status::kNoRecipient);
  if (data.size() > INT_MAX) Fail(status::kInputUnreadable);
  const EVP_CIPHER* cipher = MessageCipher();
  constexpr unsigned int kFlags = CMS_BINARY | CMS_PARTIAL;
  pse::CmsPtr message(CMS_encrypt(nullptr, nullptr, cipher, kFlags));
  if (!message) Fail(status::kNoMemory);
  for (const pse::CertificatePtr& certificate : context.recipients) {
    // The recipient's key context is made now and told the content cipher: GOST key
    // transport chooses its key wrapping by that cipher.
    CMS_RecipientInfo* recipient = CMS_add1_recipient_cert(message.get(), certificate.get(), kFlags | CMS_KEY_PARAM);
    EVP_PKEY_CTX* key_context = recipient != nullptr ? CMS_RecipientInfo_get0_pkey_ctx(recipient) : nullptr;
    int told = key_context != nullptr
                   ? EVP_PKEY_CTX_ctrl(key_context, -1, -1, EVP_PKEY_CTRL_CIPHER, EVP_CIPHER_get_nid(cipher), nullptr)
                   : 0;
    if (told <= 0 && told != -2) Fail(status::kNoRecipient);
  }
  pse::BioPtr content(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
  if (!content || CMS_final(message.get(), content.get(), nullptr, kFlags) != 1) Fail(status::kNoRecipient);
  return EncodeMessage(message.get(), CurrentSettings().output_format);
}

std::string DecryptMessage(std::string_view bytes) {
  pse::CmsPtr message = DecodeMessage(bytes, CurrentSettings().input_format);
  if (!message) Fail(status::kDecodingFailed);
  if (OBJ_obj2nid(CMS_get0_type(message.get())) != NID_pkcs7_enveloped) Fail(status::kNotEncrypted);
  // One status for every failure from here on, whichever step it was.
  if (!OpenedDirectly(message.get()) && !TriedRsaTransport(message.get())) Fail(status::kDecryptionFailed);
  pse::BioPtr out(BIO_new(BIO_s_mem()));
  if (!out || CMS_decrypt(message.get(), nullptr, nullptr, nullptr, out.get(), CMS_BINARY) != 1) {
    Fail(status::kDecryptionFailed);
  }
  char* data = nullptr;
  long size = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace mespro
