// How certificate fields are written as text: names on one line in stored order
// ("C=RU, O=..., CN=..."), serial numbers in upper-case hexadecimal, times as
// "Mon D HH:MM:SS YYYY GMT". All in Windows-1251.
#pragma once

#include <openssl/x509.h>

#include <string>

namespace mespro {

std::string NameText(const X509_NAME* name);
std::string SerialText(const ASN1_INTEGER* serial);
std::string TimeText(const ASN1_TIME* time);
// The long name of the public key's algorithm.
std::string PublicKeyAlgorithmText(X509* certificate);

// The values of one attribute of a name, joined by ", "; empty when absent.
std::string AttributeText(const X509_NAME* name, int nid);

// The value of an entry of a name.
std::string EntryValueText(const X509_NAME_ENTRY* entry);

}  // namespace mespro
