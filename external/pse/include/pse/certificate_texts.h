// How certificate fields are written as text. Failures throw TextError.
//   kDisplay: names on one line in stored order ("C=RU, O=..., CN=..."), serial numbers
//             in upper-case hexadecimal, times as "Mon D HH:MM:SS YYYY GMT";
//   kRfc2253: names as RFC 2253 ("CN=...,O=...,C=RU"), serial numbers in decimal,
//             times as "YYYYMMDDHHMMSSZ".
// Name values are escaped as RFC 2253 does in both forms, so that different names never
// print alike: ',', '+', '"', '\', '<', '>', ';', a leading '#' or space and a trailing
// space get a backslash ("O=Bank\, CN=Petrov" is one attribute), control bytes and a
// zero byte become \XX, and a value that is no string prints as '#' and the hexadecimal
// of its DER. Characters the encoding lacks become '?' (see FromUtf8).
#pragma once

#include <openssl/x509.h>

#include <stdexcept>
#include <string>

#include "pse/text_encoding.h"

namespace pse {

class TextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TextStyle { kDisplay, kRfc2253 };

std::string NameText(const X509_NAME* name, TextEncoding encoding, TextStyle style = TextStyle::kDisplay);
std::string SerialText(const ASN1_INTEGER* serial, TextStyle style = TextStyle::kDisplay);
std::string TimeText(const ASN1_TIME* time, TextStyle style = TextStyle::kDisplay);

// The long name of the public key's algorithm, or its dotted OID.
std::string PublicKeyAlgorithmText(X509* certificate);

// The value of an entry of a name, unescaped but for control bytes and a zero byte
// (\XX) and a backslash (two), so that no value cuts the text short.
std::string EntryValueText(const X509_NAME_ENTRY* entry, TextEncoding encoding);

// The values of one attribute of a name as EntryValueText gives them, joined by ", ";
// empty when absent.
std::string AttributeText(const X509_NAME* name, int nid, TextEncoding encoding);

}  // namespace pse
