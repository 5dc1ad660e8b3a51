// The key and signature of a certificate request as the provider hands them
// out, taken from the descriptive texts of Message-PRO's request information.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cryptbridge {

struct RequestKeyTexts {
  std::string publicKeyAlgorithm;
  std::string publicKey;  // hexadecimal of a DER OCTET STRING of the key's bytes
  std::string signatureAlgorithm;
  std::string signature;  // hexadecimal
};

// publicKeyText: "Public Key Algorithm: <name>", "Public Key: <3 characters>
// <hexadecimal>" up to "prime" or "Parameters"; signatureText: "Signature
// Algorithm: <name>" and on the next lines the hexadecimal. Colons, and in
// the hexadecimal texts blanks and line breaks, do not count. A text without
// its marker gives empty texts.
RequestKeyTexts ReadRequestKeyTexts(std::string_view publicKeyText, std::string_view signatureText);

// The hexadecimal of the header of a DER OCTET STRING of length bytes: "04",
// then the length in one byte below 127, as "81" and one byte up to 254, else
// as "82" and two bytes. (The long forms start one below where DER has them.)
std::string OctetStringHeaderHex(std::size_t length);

}  // namespace cryptbridge
