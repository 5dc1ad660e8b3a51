/*
 * Formats X.509 names, serials, times and public key algorithms as text, printing through OpenSSL
 * memory BIOs. Names and name entry values are converted from UTF-8 to Windows-1251, and every
 * OpenSSL failure throws a status through Fail.
 */
#include "certificate_texts.h"

#include <openssl/asn1.h>
#include <openssl/bn.h>

#include "pse/openssl_ptr.h"
#include "status.h"
#include "windows1251.h"

namespace mespro {
namespace {

// BIO_get_mem_data gives a pointer into the BIO's own buffer and its length; the string copies the
// bytes before the BIO is freed.
std::string Printed(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

pse::BioPtr NewMemory() {
  pse::BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio) Fail(status::kNoMemory);
  return bio;
}

}  // namespace

std::string NameText(const X509_NAME* name) {
  pse::BioPtr out = NewMemory();
  // No escaping and UTF-8 for every string type: the text is for people and for
  // byte-for-byte comparison, and is converted to Windows-1251 below.
  constexpr unsigned long kFlags = XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_SN | ASN1_STRFLGS_UTF8_CONVERT;
  if (X509_NAME_print_ex(out.get(), name, 0, kFlags) < 0) Fail(status::kEncodingFailed);
  return Utf8ToWindows1251(Printed(out.get()));
}

// Hexadecimal as BN_bn2hex prints it; a failed conversion to BIGNUM also ends in kEncodingFailed.
std::string SerialText(const ASN1_INTEGER* serial) {
  std::unique_ptr<BIGNUM, pse::FreeWith<BN_free>> number(ASN1_INTEGER_to_BN(serial, nullptr));
  pse::OpenSslTextPtr hex(number ? BN_bn2hex(number.get()) : nullptr);
  if (!hex) Fail(status::kEncodingFailed);
  return hex.get();
}

std::string TimeText(const ASN1_TIME* time) {
  pse::BioPtr out = NewMemory();
  if (ASN1_TIME_print(out.get(), time) != 1) Fail(status::kEncodingFailed);
  return Printed(out.get());
}

// The OID's long name when OpenSSL knows it, else its dotted form, cut to the 128-byte buffer.
std::string PublicKeyAlgorithmText(X509* certificate) {
  ASN1_OBJECT* algorithm = nullptr;
  X509_PUBKEY* key = X509_get_X509_PUBKEY(certificate);
  if (key == nullptr || X509_PUBKEY_get0_param(&algorithm, nullptr, nullptr, nullptr, key) != 1) {
    Fail(status::kCertificateUndecodable);
  }
  if (const char* name = OBJ_nid2ln(OBJ_obj2nid(algorithm))) return name;
  char dotted[128];
  OBJ_obj2txt(dotted, sizeof dotted, algorithm, 1);
  return dotted;
}

// The entry is converted to UTF-8 whatever its ASN.1 string type. The owner frees OpenSSL's buffer
// even when the conversion fails.
std::string EntryValueText(const X509_NAME_ENTRY* entry) {
  unsigned char* utf8 = nullptr;
  int size = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
  pse::OpenSslBytesPtr owned(utf8);
  if (size < 0) Fail(status::kBadNameAttribute);
  return Utf8ToWindows1251(std::string_view(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(size)));
}

// Every entry with this NID is joined in name order with ", ". For example, two entries "A" and
// "B" give "A, B", and no entry gives an empty string.
std::string AttributeText(const X509_NAME* name, int nid) {
  std::string text;
  for (int i = X509_NAME_get_index_by_NID(name, nid, -1); i >= 0; i = X509_NAME_get_index_by_NID(name, nid, i)) {
    if (!text.empty()) text += ", ";
    text += EntryValueText(X509_NAME_get_entry(name, i));
  }
  return text;
}

}  // namespace mespro
