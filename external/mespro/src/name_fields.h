// The name attributes that certificate and request information records both
// carry, each handed out as its own text (null when the name has none).
#pragma once

#include <openssl/x509.h>

#include <string>

#include "certificate_texts.h"
#include "handed_out.h"

namespace mespro {

inline char* OptionalText(const std::string& text) { return text.empty() ? nullptr : HandOutText(text); }

template <typename InfoRecord>
void FillNameFields(InfoRecord& info, const X509_NAME* subject) {
  info.common_name = OptionalText(AttributeText(subject, NID_commonName));
  info.email_address = OptionalText(AttributeText(subject, NID_pkcs9_emailAddress));
  info.organization = OptionalText(AttributeText(subject, NID_organizationName));
  info.organizational_unit = OptionalText(AttributeText(subject, NID_organizationalUnitName));
  info.title = OptionalText(AttributeText(subject, NID_title));
  info.locality = OptionalText(AttributeText(subject, NID_localityName));
  info.state_or_province = OptionalText(AttributeText(subject, NID_stateOrProvinceName));
  info.country = OptionalText(AttributeText(subject, NID_countryName));
}

}  // namespace mespro
