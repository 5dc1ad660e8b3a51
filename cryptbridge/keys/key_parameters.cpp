/*
 * Copies the caller's fixed-size KeyGenParams record into a KeyGenOrder of std::string values,
 * along with its certificate request record when kKeyGenMakeRequest is set. ReadKeyGenRecord
 * checks the record's tag and copies the fields. It takes the password only for the two password
 * tags. It then sends the request record, by its leading int32 tag, to the named-field reader or
 * the attribute reader. On failure the refused tag goes back to the caller.
 */
#include "cryptbridge/keys/key_parameters.h"

#include <cstring>
#include <string_view>

#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/keys/key_api.h"

namespace cryptbridge {
namespace {

// A fixed text field, taken up to its size minus one.
template <std::size_t size>
std::string Field(const char (&field)[size]) {
  // strnlen stops at size - 1, so a field without a terminator still gives at most size - 1
  // characters; a char[8] full of 'A' gives seven.
  return std::string(field, strnlen(field, size - 1));
}

// Splits on commas, trims spaces and tabs from each item and drops items left empty, so " a, ,b "
// gives {"a", "b"}.
std::vector<std::string> CommaList(std::string_view list) {
  std::vector<std::string> items;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    // When no comma is left the rest becomes empty, which ends the loop after this item.
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    const std::size_t first = item.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    item = item.substr(first, item.find_last_not_of(" \t") - first + 1);
    items.emplace_back(item);
  }
  return items;
}

// Shared by both request record types, which use the same names for these fields.
template <typename Record>
void ReadCommonRequestFields(const Record& record, CertRequestOrder& order) {
  order.kind = record.kind;
  order.flags = record.flags;
  order.requestFile = Field(record.requestFile);
  order.signingPsePath = Field(record.signingPsePath);
  order.signingKeyFile = Field(record.signingKeyFile);
  order.requestOption = record.requestOption;
  // A null signer certificate becomes an empty string, which the order reads as no signer
  // certificate.
  order.signerCertificate = record.signerCertificate != nullptr ? record.signerCertificate : "";
  order.signerArgument = record.signerArgument;
}

void ReadNamedRequest(const CertRequestParams& record, CertRequestOrder& order) {
  ReadCommonRequestFields(record, order);
  order.commonName = Field(record.commonName);
  order.emailAddress = Field(record.emailAddress);
  order.organization = Field(record.organization);
  order.organizationalUnit = Field(record.organizationalUnit);
  order.title = Field(record.title);
  order.locality = Field(record.locality);
  order.stateOrProvince = Field(record.stateOrProvince);
  order.country = Field(record.country);
}

bool ReadAttributeRequest(const CertRequestParamsWithAttributes& record, CertRequestOrder& order) {
  const std::int32_t count = record.nameAttributeCount;
  // A negative count, or a positive count with a null array, refuses the record before any field
  // is copied.
  if (count < 0 || (count > 0 && record.nameAttributes == nullptr)) return false;
  ReadCommonRequestFields(record, order);
  for (std::int32_t i = 0; i < count; ++i) {
    const CertificateNameAttribute& attribute = record.nameAttributes[i];
    order.nameAttributes.push_back({Field(attribute.oid), Field(attribute.value)});
  }
  // Extended key usages are read only from a record with the usages tag, and only when the text is
  // present.
  if (record.tag == kCertRequestParamsUsagesTag && record.extendedKeyUsages != nullptr) {
    order.extendedKeyUsages = CommaList(record.extendedKeyUsages);
  }
  return true;
}

bool ReadRequestRecord(const void* record, CertRequestOrder& order) {
  if (record == nullptr) return false;
  // The first int32 of each request record is its tag, read before the record's type is known.
  switch (*static_cast<const std::int32_t*>(record)) {
    case kCertRequestParamsTag:
      ReadNamedRequest(*static_cast<const CertRequestParams*>(record), order);
      return true;
    case kCertRequestParamsAttributesTag:
    case kCertRequestParamsUsagesTag:
      return ReadAttributeRequest(*static_cast<const CertRequestParamsWithAttributes*>(record), order);
    default:
      return false;
  }
}

}  // namespace

// Only the password and the key option are wiped; the other strings are released normally.
KeyGenOrder::~KeyGenOrder() {
  WipeText(psePassword);
  WipeText(keyOption);
}

bool ReadKeyGenRecord(const void* record, KeyGenOrder& order, std::int32_t& refusedTag) {
  refusedTag = 0;
  if (record == nullptr) return false;
  const auto& params = *static_cast<const KeyGenParams*>(record);
  if (params.tag != kKeyGenParamsTag && params.tag != kKeyGenParamsWithPasswordTag &&
      params.tag != kKeyGenParamsCachedPasswordTag) {
    refusedTag = params.tag;
    return false;
  }
  order.algorithm = Field(params.algorithm);
  order.psePath = Field(params.psePath);
  order.keyFile = Field(params.keyFile);
  order.keyOption = Field(params.keyOption);
  order.flags = params.flags;
  // The plain tag has no password to take, so the order's password stays as it was.
  if (params.tag != kKeyGenParamsTag) order.psePassword = Field(params.psePassword);
  // The cached-password flag counts only with the cached-password tag.
  order.useCachedPassword = params.tag == kKeyGenParamsCachedPasswordTag && params.useCachedPassword != 0;
  // emplace creates the request even if reading then fails; an order that asks for no request
  // keeps order.request empty.
  if ((order.flags & kKeyGenMakeRequest) == 0 || ReadRequestRecord(params.request, order.request.emplace())) {
    return true;
  }
  // A null request record leaves refusedTag at 0.
  if (params.request != nullptr) refusedTag = *static_cast<const std::int32_t*>(params.request);
  return false;
}

}  // namespace cryptbridge
