#include "pse/certificate_texts.h"

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/err.h>

#include "pse/openssl_ptr.h"

namespace pse {
namespace {

std::string Printed(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

BioPtr NewMemory() {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio) throw std::bad_alloc();
  return bio;
}

[[noreturn]] void Unprintable(const char* what) {
  ERR_clear_error();
  throw TextError(std::string("cannot print ") + what);
}

// Values are written so that no two print alike and none cuts a text short: control
// bytes (a zero byte too) become \XX, a backslash becomes two, and values that are no
// strings print as '#' and the hexadecimal of their DER. Bytes above 0x7F stay UTF-8
// for FromUtf8.
constexpr unsigned long kValueEscapes =
    ASN1_STRFLGS_ESC_CTRL | ASN1_STRFLGS_UTF8_CONVERT | ASN1_STRFLGS_DUMP_UNKNOWN | ASN1_STRFLGS_DUMP_DER;

// Inside a name, RFC 2253's escapes too: ',', '+', '"', '<', '>', ';', a leading '#' or
// space and a trailing space get a backslash, so that a value never reads as a separator.
constexpr unsigned long kNameValueEscapes = kValueEscapes | ASN1_STRFLGS_ESC_2253;

}  // namespace

std::string NameText(const X509_NAME* name, TextEncoding encoding, TextStyle style) {
  BioPtr out = NewMemory();
  // Both forms escape alike (names are compared byte for byte to tell certificates
  // apart); the display form keeps the stored order and separates with ", " and " + ".
  unsigned long flags = style == TextStyle::kDisplay ? XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_SN | kNameValueEscapes
                                                     : XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB;
  if (X509_NAME_print_ex(out.get(), name, 0, flags) < 0) Unprintable("a name");
  return FromUtf8(Printed(out.get()), encoding);
}

std::string SerialText(const ASN1_INTEGER* serial, TextStyle style) {
  std::unique_ptr<BIGNUM, FreeWith<BN_free>> number(ASN1_INTEGER_to_BN(serial, nullptr));
  OpenSslTextPtr text(!number ? nullptr : style == TextStyle::kDisplay ? BN_bn2hex(number.get()) : BN_bn2dec(number.get()));
  if (!text) Unprintable("a serial number");
  return text.get();
}

std::string TimeText(const ASN1_TIME* time, TextStyle style) {
  if (style == TextStyle::kRfc2253) {
    std::unique_ptr<ASN1_GENERALIZEDTIME, FreeWith<ASN1_GENERALIZEDTIME_free>> general(
        ASN1_TIME_to_generalizedtime(time, nullptr));
    if (!general) Unprintable("a time");
    return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(general.get())),
                       static_cast<std::size_t>(ASN1_STRING_length(general.get())));
  }
  BioPtr out = NewMemory();
  if (ASN1_TIME_print(out.get(), time) != 1) Unprintable("a time");
  return Printed(out.get());
}

std::string PublicKeyAlgorithmText(X509* certificate) {
  ASN1_OBJECT* algorithm = nullptr;
  X509_PUBKEY* key = X509_get_X509_PUBKEY(certificate);
  if (key == nullptr || X509_PUBKEY_get0_param(&algorithm, nullptr, nullptr, nullptr, key) != 1) {
    Unprintable("a public key algorithm");
  }
  if (const char* name = OBJ_nid2ln(OBJ_obj2nid(algorithm))) return name;
  char dotted[128];
  OBJ_obj2txt(dotted, sizeof dotted, algorithm, 1);
  return dotted;
}

std::string EntryValueText(const X509_NAME_ENTRY* entry, TextEncoding encoding) {
  BioPtr out = NewMemory();
  if (ASN1_STRING_print_ex(out.get(), X509_NAME_ENTRY_get_data(entry), kValueEscapes) < 0) {
    Unprintable("a name attribute");
  }
  return FromUtf8(Printed(out.get()), encoding);
}

std::string AttributeText(const X509_NAME* name, int nid, TextEncoding encoding) {
  std::string text;
  for (int i = X509_NAME_get_index_by_NID(name, nid, -1); i >= 0; i = X509_NAME_get_index_by_NID(name, nid, i)) {
    if (!text.empty()) text += ", ";
    text += EntryValueText(X509_NAME_get_entry(name, i), encoding);
  }
  return text;
}

}  // namespace pse
