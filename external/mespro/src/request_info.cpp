/*
 * Turns a certificate request into an MP_REQUEST_INFO record and computes its fingerprint. The
 * record is calloc'ed and each text in it comes from HandOutText, so FreeRequestInfoRecord frees
 * them one by one and then the record. The public key, signature and extensions are rendered as
 * lines of text, with GOST keys unwrapped and their parameter set named. Requests come from files
 * or bytes through DecodeRequest.
 */
#include "request_info.h"

#include <openssl/asn1t.h>
#include <openssl/err.h>

#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "certificate_texts.h"
#include "handed_out.h"
#include "name_fields.h"
#include "openssl_io.h"
#include "status.h"

namespace mespro {
namespace {

// Colon-separated hexadecimal, sixteen bytes to a line, as OpenSSL prints keys.
std::string HexLines(const unsigned char* bytes, std::size_t size) {
  std::ostringstream out;
  for (std::size_t i = 0; i < size; ++i) {
    // For 17 bytes the first 16 are joined by ":", and ":\n    " comes before byte 16, starting a
    // new indented line.
    if (i > 0) out << (i % 16 == 0 ? ":\n    " : ":");
    // int{} makes each byte print as a number, and setw is set again each time because it lasts
    // only one insertion.
    out << std::hex << std::setw(2) << std::setfill('0') << int{bytes[i]};
  }
  return out.str();
}

std::string ObjectName(const ASN1_OBJECT* object) {
  // The long name when OpenSSL knows the object, otherwise the dotted OID.
  if (const char* name = OBJ_nid2ln(OBJ_obj2nid(object))) return name;
  char dotted[128];
  OBJ_obj2txt(dotted, sizeof dotted, object, 1);
  return dotted;
}

void FreeSequence(ASN1_SEQUENCE_ANY* items) { sk_ASN1_TYPE_pop_free(items, ASN1_TYPE_free); }

// Named curves carry an OID; GOST keys a SEQUENCE whose first OID is the parameter set.
std::string KeyParameters(const X509_ALGOR* algorithm) {
  int type = V_ASN1_UNDEF;
  const void* value = nullptr;
  X509_ALGOR_get0(nullptr, &type, &value, algorithm);
  // A named curve's parameters are a single OID.
  if (type == V_ASN1_OBJECT) return ObjectName(static_cast<const ASN1_OBJECT*>(value));
  // Parameters that are neither an OID nor a SEQUENCE, absent ones included, print as "none".
  if (type != V_ASN1_SEQUENCE) return "none";
  const ASN1_STRING* sequence = static_cast<const ASN1_STRING*>(value);
  const unsigned char* cursor = ASN1_STRING_get0_data(sequence);
  // A SEQUENCE that does not parse or is empty also prints as "none".
  std::unique_ptr<ASN1_SEQUENCE_ANY, pse::FreeWith<FreeSequence>> items(d2i_ASN1_SEQUENCE_ANY(nullptr, &cursor, ASN1_STRING_length(sequence)));
  if (!items || sk_ASN1_TYPE_num(items.get()) == 0) return "none";
  const ASN1_TYPE* first = sk_ASN1_TYPE_value(items.get(), 0);
  return first->type == V_ASN1_OBJECT ? ObjectName(first->value.object) : "none";
}

// GOST public keys are an OCTET STRING inside subjectPublicKey; the key value is its content.
std::string KeyValue(const X509_ALGOR* algorithm, const unsigned char* bits, int size) {
  const ASN1_OBJECT* type = nullptr;
  X509_ALGOR_get0(&type, nullptr, nullptr, algorithm);
  int nid = OBJ_obj2nid(type);
  // Only these three GOST key types are unwrapped; every other key prints its raw bits.
  bool gost = nid == NID_id_GostR3410_2012_256 || nid == NID_id_GostR3410_2012_512 || nid == NID_id_GostR3410_2001;
  if (gost) {
    const unsigned char* cursor = bits;
    std::unique_ptr<ASN1_OCTET_STRING, pse::FreeWith<ASN1_OCTET_STRING_free>> inner(
        d2i_ASN1_OCTET_STRING(nullptr, &cursor, size));
    // When the inner OCTET STRING does not decode, the raw bits are printed instead.
    if (inner) return HexLines(ASN1_STRING_get0_data(inner.get()), static_cast<std::size_t>(ASN1_STRING_length(inner.get())));
  }
  return HexLines(bits, static_cast<std::size_t>(size));
}

std::string PublicKeyText(X509_REQ* request) {
  X509_PUBKEY* key = X509_REQ_get_X509_PUBKEY(request);
  const unsigned char* bits = nullptr;
  int size = 0;
  X509_ALGOR* algorithm = nullptr;
  // A request without a public key, or one whose key fields cannot be read, is unreadable.
  if (key == nullptr || X509_PUBKEY_get0_param(nullptr, &bits, &size, &algorithm, key) != 1) {
    Fail(status::kRequestUnreadable);
  }
  const ASN1_OBJECT* type = nullptr;
  X509_ALGOR_get0(&type, nullptr, nullptr, algorithm);
  return "Public Key Algorithm: " + ObjectName(type) + "\nPublic Key: raw\n    " + KeyValue(algorithm, bits, size) +
         "\nParameters: " + KeyParameters(algorithm) + "\n";
}

std::string SignatureText(X509_REQ* request) {
  const ASN1_BIT_STRING* signature = nullptr;
  const X509_ALGOR* algorithm = nullptr;
  X509_REQ_get0_signature(request, &signature, &algorithm);
  const ASN1_OBJECT* type = nullptr;
  X509_ALGOR_get0(&type, nullptr, nullptr, algorithm);
  return "Signature Algorithm: " + ObjectName(type) + "\n    " +
         HexLines(ASN1_STRING_get0_data(signature), static_cast<std::size_t>(ASN1_STRING_length(signature))) + "\n";
}

std::string ExtensionsText(X509_REQ* request) {
  pse::ExtensionStackPtr extensions(X509_REQ_get_extensions(request));
  // OpenSSL can leave errors when a request has no extensions; the null stack then counts as -1
  // entries, so the loop is skipped.
  ERR_clear_error();
  std::string text;
  for (int i = 0; i < sk_X509_EXTENSION_num(extensions.get()); ++i) {
    X509_EXTENSION* extension = sk_X509_EXTENSION_value(extensions.get(), i);
    pse::BioPtr out(BIO_new(BIO_s_mem()));
    if (!out) Fail(status::kNoMemory);
    // Extensions OpenSSL cannot print are shown as the raw bytes of their value.
    if (X509V3_EXT_print(out.get(), extension, 0, 0) != 1) ASN1_STRING_print(out.get(), X509_EXTENSION_get_data(extension));
    char* data = nullptr;
    long size = BIO_get_mem_data(out.get(), &data);
    text += ObjectName(X509_EXTENSION_get_object(extension)) + (X509_EXTENSION_get_critical(extension) ? " (critical)" : "") +
            ": " + std::string(data, static_cast<std::size_t>(size)) + "\n";
  }
  return text;
}

}  // namespace

pse::RequestPtr RequestFromFile(const std::filesystem::path& file) {
  return RequestFromBytes(ReadFileOr(file, status::kRequestFileUnreadable));
}

pse::RequestPtr RequestFromBytes(std::string_view bytes) {
  pse::RequestPtr request = DecodeRequest(bytes);
  if (!request) Fail(status::kRequestUnreadable);
  return request;
}

MP_REQUEST_INFO* NewRequestInfo(X509_REQ* request) {
  // calloc leaves every text pointer null, so if a later step throws, the owner frees only what
  // was filled in.
  auto* info = static_cast<MP_REQUEST_INFO*>(std::calloc(1, sizeof(MP_REQUEST_INFO)));
  if (info == nullptr) Fail(status::kNoMemory);
  std::unique_ptr<MP_REQUEST_INFO, pse::FreeWith<FreeRequestInfoRecord>> owned(info);
  const X509_NAME* subject = X509_REQ_get_subject_name(request);
  info->subject = HandOutText(NameText(subject));
  FillNameFields(*info, subject);
  // No extensions gives a null text rather than an empty one.
  info->extensions = OptionalText(ExtensionsText(request));
  info->public_key = HandOutText(PublicKeyText(request));
  info->signature = HandOutText(SignatureText(request));
  // Ownership passes to the caller only once every field is filled.
  return owned.release();
}

void FreeRequestInfoRecord(MP_REQUEST_INFO* info) {
  if (info == nullptr) return;
  // Includes every text field set in NewRequestInfo; free ignores the null ones.
  for (char* text : {info->subject, info->common_name, info->email_address, info->organization,
                     info->organizational_unit, info->title, info->locality, info->state_or_province, info->country,
                     info->extensions, info->public_key, info->signature}) {
    std::free(text);
  }
  std::free(info);
}

std::string RequestFingerprint(X509_REQ* request) {
  std::string der = Der(request, i2d_X509_REQ);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // The digest covers the request's whole DER encoding, signature included.
  if (EVP_Digest(der.data(), der.size(), digest, &size, EVP_sha256(), nullptr) != 1) Fail(status::kEncodingFailed);
  std::ostringstream out;
  // Upper-case, two digits a byte and no separators: SHA-256 gives 64 characters.
  for (unsigned int i = 0; i < size; ++i) out << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << int{digest[i]};
  return out.str();
}

}  // namespace mespro
