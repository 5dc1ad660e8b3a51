/*
 * Fills the plain records the key API reads. Each record starts value-initialized, so unset fields
 * are zero, and text goes in through SetText, cut to the field's size. KeyGenRecord names the
 * carrier and its password, and AskForRequest then points it at a request record built by
 * NamedRequest or ListedRequest. The key record keeps only that pointer, so the request record
 * must outlive it. ListedRequest points into the caller's attribute vector, which must likewise
 * outlive the record and must not be resized.
 */
#include "key_records.h"

#include "compat/text1251.h"

namespace keytest {

KeyGenParams KeyGenRecord(std::int32_t tag, const std::string& carrier, std::string_view password) {
  KeyGenParams record{};
  record.tag = tag;
  SetText(record.psePath, carrier);
  SetText(record.psePassword, password);
  return record;
}

void AskForRequest(KeyGenParams& record, const void* request) {
  // Replaces any flags set before, asking for a request written to a file.
  record.flags = kKeyGenMakeRequest | kKeyGenRequestToFile;
  record.request = request;
}

// The organization is kept in Windows-1251, as the records hold it; the other defaults are plain
// ASCII.
RequesterNames::RequesterNames() : organization(compat::Utf8ToCp1251("Банк Тест")) {}

CertRequestParams NamedRequest(std::int32_t kind, const std::string& requestFile, const RequesterNames& names,
                               std::int32_t flags) {
  CertRequestParams record{};
  record.tag = kCertRequestParamsTag;
  record.kind = kind;
  record.flags = flags;
  SetText(record.requestFile, requestFile);
  SetText(record.commonName, names.commonName);
  SetText(record.emailAddress, names.emailAddress);
  SetText(record.organization, names.organization);
  SetText(record.organizationalUnit, names.organizationalUnit);
  SetText(record.title, names.title);
  SetText(record.locality, names.locality);
  SetText(record.stateOrProvince, names.stateOrProvince);
  SetText(record.country, names.country);
  return record;
}

CertRequestParamsWithAttributes ListedRequest(std::int32_t tag, std::int32_t kind, const std::string& requestFile,
                                              const std::vector<CertificateNameAttribute>& attributes,
                                              const char* extendedKeyUsages) {
  CertRequestParamsWithAttributes record{};
  record.tag = tag;
  record.kind = kind;
  SetText(record.requestFile, requestFile);
  record.nameAttributes = attributes.data();
  record.nameAttributeCount = static_cast<std::int32_t>(attributes.size());
  record.extendedKeyUsages = extendedKeyUsages;
  return record;
}

CertificateNameAttribute Attribute(std::string_view oid, std::string_view value) {
  CertificateNameAttribute attribute{};
  SetText(attribute.oid, oid);
  SetText(attribute.value, value);
  return attribute;
}

}  // namespace keytest
