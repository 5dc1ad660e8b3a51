/*
 * Keeps one process-wide request template, made of subject name attributes, key usage, extended
 * key usages and flags, and builds signed certificate requests from it. The setters change the
 * template, which lasts across builds until one of the resets. BuildRequest copies the name, moves
 * e-mail addresses to subjectAltName when the flag asks, adds the extensions the template and
 * flags call for, and signs last with the key. EncodeRequest and RequestFormat pick DER or PEM
 * from the same flags.
 */
#include "request_template.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <vector>

#include "algorithms.h"
#include "mespro.h"
#include "openssl_io.h"
#include "status.h"
#include "pse/text_encoding.h"

namespace mespro {
namespace {

using ObjectPtr = std::unique_ptr<ASN1_OBJECT, pse::FreeWith<ASN1_OBJECT_free>>;

// The name starts as a new empty X509_NAME; allocation can fail, which AddEntry checks before use.
struct RequestTemplate {
  pse::NamePtr name{X509_NAME_new()};
  int key_usage = 0;
  bool key_usage_critical = false;
  std::vector<std::string> extended_key_usages;
  bool extended_key_usage_critical = false;
  int flags = 0;
};

RequestTemplate& Current() {
  static RequestTemplate current;
  return current;
}

void AddEntry(ASN1_OBJECT* type, std::string_view value) {
  // Values arrive in Windows-1251 and are stored as UTF-8; text that cannot be converted is
  // kBadNameAttribute.
  std::optional<std::string> utf8 = pse::Windows1251ToUtf8(value);
  if (!utf8) Fail(status::kBadNameAttribute);
  if (!Current().name) Fail(status::kNoMemory);
  // Length -1 takes the string up to its NUL, and loc -1 with set 0 appends a new RDN at the end.
  if (X509_NAME_add_entry_by_OBJ(Current().name.get(), type, MBSTRING_UTF8,
                                 reinterpret_cast<const unsigned char*>(utf8->c_str()), -1, -1, 0) != 1) {
    Fail(status::kBadNameAttribute);
  }
}

void Push(STACK_OF(X509_EXTENSION)* extensions, X509_EXTENSION* extension) {
  // Push owns the extension either way: on failure it frees it before throwing.
  if (extension == nullptr || sk_X509_EXTENSION_push(extensions, extension) <= 0) {
    X509_EXTENSION_free(extension);
    Fail(status::kEncodingFailed);
  }
}

void AddKeyUsage(STACK_OF(X509_EXTENSION)* extensions) {
  std::unique_ptr<ASN1_BIT_STRING, pse::FreeWith<ASN1_BIT_STRING_free>> bits(ASN1_BIT_STRING_new());
  // Bits 0 to 8 of key_usage become the same bits of the KeyUsage BIT STRING, so 0x5 sets bits 0
  // and 2; higher bits are ignored.
  for (int bit = 0; bit < 9; ++bit) {
    if ((Current().key_usage & (1 << bit)) != 0) ASN1_BIT_STRING_set_bit(bits.get(), bit, 1);
  }
  Push(extensions, X509V3_EXT_i2d(NID_key_usage, Current().key_usage_critical ? 1 : 0, bits.get()));
}

void AddExtendedKeyUsages(STACK_OF(X509_EXTENSION)* extensions) {
  std::unique_ptr<EXTENDED_KEY_USAGE, pse::FreeWith<EXTENDED_KEY_USAGE_free>> usages(sk_ASN1_OBJECT_new_null());
  for (const std::string& oid : Current().extended_key_usages) {
    // The 1 makes OpenSSL accept only the dotted numeric form of each OID.
    ASN1_OBJECT* object = OBJ_txt2obj(oid.c_str(), 1);
    if (object == nullptr || sk_ASN1_OBJECT_push(usages.get(), object) <= 0) {
      // An object that was not pushed is freed here; pushed ones belong to the stack.
      ASN1_OBJECT_free(object);
      Fail(status::kEncodingFailed);
    }
  }
  // The whole extension is critical when any usage was added as critical.
  Push(extensions, X509V3_EXT_i2d(NID_ext_key_usage, Current().extended_key_usage_critical ? 1 : 0, usages.get()));
}

void AddConfigured(STACK_OF(X509_EXTENSION)* extensions, X509_REQ* request, int nid, const char* value) {
  X509V3_CTX context;
  // The request is the context's subject request, so "hash" is computed from its public key, which
  // must already be set.
  X509V3_set_ctx(&context, nullptr, nullptr, request, nullptr, 0);
  Push(extensions, X509V3_EXT_conf_nid(nullptr, &context, nid, value));
}

// With MP_REQUEST_EMAIL_IN_ALT_NAME the e-mail addresses leave the name for subjectAltName.
pse::NamePtr SubjectFor(std::vector<std::string>& moved_emails) {
  // A copy, so removing e-mail entries never changes the template's own name.
  pse::NamePtr subject(X509_NAME_dup(Current().name.get()));
  if (!subject) Fail(status::kNoMemory);
  if ((Current().flags & MP_REQUEST_EMAIL_IN_ALT_NAME) == 0) return subject;
  // The search restarts from -1 after each delete, because deleting shifts the later indexes.
  for (int i = X509_NAME_get_index_by_NID(subject.get(), NID_pkcs9_emailAddress, -1); i >= 0;
       i = X509_NAME_get_index_by_NID(subject.get(), NID_pkcs9_emailAddress, -1)) {
    X509_NAME_ENTRY* entry = X509_NAME_delete_entry(subject.get(), i);
    const ASN1_STRING* data = X509_NAME_ENTRY_get_data(entry);
    // The address is kept as the entry's stored bytes, without conversion.
    moved_emails.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(data)),
                              static_cast<std::size_t>(ASN1_STRING_length(data)));
    X509_NAME_ENTRY_free(entry);
  }
  return subject;
}

void AddExtensions(X509_REQ* request, const std::vector<std::string>& moved_emails) {
  pse::ExtensionStackPtr extensions(sk_X509_EXTENSION_new_null());
  if (!extensions) Fail(status::kNoMemory);
  int flags = Current().flags;
  // Key usage is added only when set and not suppressed by MP_REQUEST_NO_KEY_USAGE.
  if (Current().key_usage != 0 && (flags & MP_REQUEST_NO_KEY_USAGE) == 0) AddKeyUsage(extensions.get());
  if (!Current().extended_key_usages.empty() && (flags & MP_REQUEST_NO_EXTENDED_KEY_USAGE) == 0) {
    AddExtendedKeyUsages(extensions.get());
  }
  if ((flags & MP_REQUEST_SUBJECT_KEY_ID) != 0) {
    AddConfigured(extensions.get(), request, NID_subject_key_identifier, "hash");
  }
  if ((flags & MP_REQUEST_BASIC_CONSTRAINTS) != 0) {
    AddConfigured(extensions.get(), request, NID_basic_constraints, "critical,CA:FALSE");
  }
  // Each moved address becomes its own subjectAltName extension.
  for (const std::string& email : moved_emails) {
    AddConfigured(extensions.get(), request, NID_subject_alt_name, ("email:" + email).c_str());
  }
  // With no extensions, no extension attribute is added to the request.
  if (sk_X509_EXTENSION_num(extensions.get()) > 0 && X509_REQ_add_extensions(request, extensions.get()) != 1) {
    Fail(status::kEncodingFailed);
  }
}

}  // namespace

// Only the name is reset; usages and flags stay as they were.
void ResetRequestName() { Current().name.reset(X509_NAME_new()); }

void AddRequestNameAttribute(int nid, std::string_view value) { AddEntry(OBJ_nid2obj(nid), value); }

void AddRequestNameAttribute(std::string_view oid, std::string_view value) {
  ObjectPtr type(OBJ_txt2obj(std::string(oid).c_str(), 1));
  if (!type) Fail(status::kBadNameAttribute);
  AddEntry(type.get(), value);
}

// Name and flags stay as they were.
void ResetRequestExtensions() {
  RequestTemplate& current = Current();
  current.key_usage = 0;
  current.key_usage_critical = false;
  current.extended_key_usages.clear();
  current.extended_key_usage_critical = false;
}

void SetRequestKeyUsage(int usage, bool critical) {
  Current().key_usage = usage;
  Current().key_usage_critical = critical;
}

void AddRequestExtendedKeyUsage(std::string_view oid, bool critical) {
  ObjectPtr object(OBJ_txt2obj(std::string(oid).c_str(), 1));
  if (!object) Fail(status::kBadNameAttribute);
  Current().extended_key_usages.emplace_back(oid);
  // Once any usage is critical, the flag stays set until a reset.
  Current().extended_key_usage_critical = Current().extended_key_usage_critical || critical;
}

void SetRequestFlags(int flags) { Current().flags = flags; }

// Resets everything: name, usages, criticality and flags.
void ResetRequestTemplate() { Current() = RequestTemplate{}; }

pse::RequestPtr BuildRequest(EVP_PKEY* key) {
  pse::RequestPtr request(X509_REQ_new());
  std::vector<std::string> moved_emails;
  pse::NamePtr subject = SubjectFor(moved_emails);
  if (!request || X509_REQ_set_version(request.get(), 0) != 1 || X509_REQ_set_subject_name(request.get(), subject.get()) != 1 ||
      X509_REQ_set_pubkey(request.get(), key) != 1) {
    Fail(status::kEncodingFailed);
  }
  AddExtensions(request.get(), moved_emails);
  // Signing comes last because the subject, key and extensions are all part of what is signed.
  if (X509_REQ_sign(request.get(), key, SigningDigest(key, nullptr)) <= 0) Fail(status::kEncodingFailed);
  return request;
}

std::string EncodeRequest(X509_REQ* request) {
  // MP_FORMAT_ASN1 gives DER; the other format gives PEM.
  if (RequestFormat() == MP_FORMAT_ASN1) return Der(request, i2d_X509_REQ);
  pse::BioPtr out(BIO_new(BIO_s_mem()));
  if (!out || PEM_write_bio_X509_REQ(out.get(), request) != 1) Fail(status::kEncodingFailed);
  char* data = nullptr;
  long size = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

// The MP_REQUEST_DER flag chooses DER; without it requests are PEM.
int RequestFormat() { return (Current().flags & MP_REQUEST_DER) != 0 ? MP_FORMAT_ASN1 : MP_FORMAT_PEM; }

}  // namespace mespro
