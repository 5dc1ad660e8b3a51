// The records that callers of the key functions fill, built for the tests.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cryptbridge/keys/key_api.h"

namespace keytest {

// Copies text into a fixed field, cut to fit with its NUL.
template <std::size_t size>
void SetText(char (&field)[size], std::string_view text) {
  const std::size_t length = std::min(text.size(), size - 1);
  std::copy_n(text.begin(), length, field);
  field[length] = '\0';
}

// A KeyGenParams record for the carrier; password goes only into the tags that have one.
KeyGenParams KeyGenRecord(std::int32_t tag, const std::string& carrier, std::string_view password = {});

// The record asks for a request to a file, made as the request record says.
void AskForRequest(KeyGenParams& record, const void* request);

// The requester's names, as the named request record holds them (Windows-1251).
struct RequesterNames {
  std::string commonName = "Ivan Petrov";
  std::string emailAddress = "petrov@example.ru";
  std::string organization;  // "Банк Тест"
  std::string organizationalUnit = "Back office";
  std::string title = "Trader";
  std::string locality = "Moscow";
  std::string stateOrProvince = "Moscow region";
  std::string country = "RU";

  RequesterNames();
};

// RequesterNames as `openssl req -subject -nameopt RFC2253,-esc_msb` prints them (UTF-8).
inline constexpr char kPrintedRequester[] =
    "emailAddress=petrov@example.ru,CN=Ivan Petrov,title=Trader,OU=Back office,O=Банк Тест,L=Moscow,"
    "ST=Moscow region,C=RU";

CertRequestParams NamedRequest(std::int32_t kind, const std::string& requestFile, const RequesterNames& names = {},
                               std::int32_t flags = 0);

// A request record that lists its name attributes; the record points into attributes.
CertRequestParamsWithAttributes ListedRequest(std::int32_t tag, std::int32_t kind, const std::string& requestFile,
                                              const std::vector<CertificateNameAttribute>& attributes,
                                              const char* extendedKeyUsages = nullptr);

CertificateNameAttribute Attribute(std::string_view oid, std::string_view value);

}  // namespace keytest
