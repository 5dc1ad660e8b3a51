/*
 * Reads the attributes of a DER-encoded name by index: each call decodes the bytes anew, then
 * counts the entries or returns one entry's OID or value. Bytes that do not decode give
 * kBadNameAttribute.
 */
#include "name_attributes.h"

#include <climits>

#include "certificate_texts.h"
#include "pse/openssl_ptr.h"
#include "status.h"

namespace mespro {
namespace {

pse::NamePtr DecodeName(std::string_view der) {
  // d2i_X509_NAME takes a long length, so larger inputs are rejected before the cast.
  if (der.size() > LONG_MAX) Fail(status::kBadNameAttribute);
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  pse::NamePtr name(d2i_X509_NAME(nullptr, &cursor, static_cast<long>(der.size())));
  if (!name) Fail(status::kBadNameAttribute);
  return name;
}

const X509_NAME_ENTRY* EntryAt(const X509_NAME* name, int index) {
  // With 3 entries the valid indexes are 0 to 2; -1 or 3 gives kIndexPastEnd.
  if (index < 0 || index >= X509_NAME_entry_count(name)) Fail(status::kIndexPastEnd);
  return X509_NAME_get_entry(name, index);
}

}  // namespace

int NameAttributeCount(std::string_view der) { return X509_NAME_entry_count(DecodeName(der).get()); }

std::string NameAttributeOid(std::string_view der, int index) {
  pse::NamePtr name = DecodeName(der);
  char oid[128];
  // The final 1 asks for the dotted numeric OID, never a name; a longer OID is cut to fit the
  // 128-byte buffer.
  OBJ_obj2txt(oid, sizeof oid, X509_NAME_ENTRY_get_object(EntryAt(name.get(), index)), 1);
  return oid;
}

std::string NameAttributeValue(std::string_view der, int index) {
  pse::NamePtr name = DecodeName(der);
  return EntryValueText(EntryAt(name.get(), index));
}

}  // namespace mespro
