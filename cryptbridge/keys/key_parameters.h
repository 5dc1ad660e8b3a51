// What a key generation is asked to do, read from the caller's KeyGenParams
// and certificate request records into values of the provider's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cryptbridge {

struct NameAttribute {
  std::string oid;
  std::string value;
};

struct CertRequestOrder {
  std::int32_t kind = 0;
  std::int32_t flags = 0;
  std::string requestFile;
  // The named attributes; all empty when the record lists attributes by OID.
  std::string commonName;
  std::string emailAddress;
  std::string organization;
  std::string organizationalUnit;
  std::string title;
  std::string locality;
  std::string stateOrProvince;
  std::string country;
  std::vector<NameAttribute> nameAttributes;
  std::vector<std::string> extendedKeyUsages;  // besides client authentication
  std::string signingPsePath;
  std::string signingKeyFile;
  std::int32_t requestOption = 0;
  std::string signerCertificate;  // empty: none
  const void* signerArgument = nullptr;
};

struct KeyGenOrder {
  std::string algorithm;
  std::string psePath;
  std::string keyFile;
  std::string keyOption;
  std::int32_t flags = 0;
  std::optional<CertRequestOrder> request;  // with kKeyGenMakeRequest
  std::string psePassword;
  bool useCachedPassword = false;

  KeyGenOrder() = default;
  KeyGenOrder(const KeyGenOrder&) = delete;
  KeyGenOrder& operator=(const KeyGenOrder&) = delete;
  // Passwords leave memory with the order.
  ~KeyGenOrder();
};

// Reads a KeyGenParams record and, when it asks for a certificate request,
// its request record. False for a null record, an unknown tag, or a request
// record that is null, of an unknown tag or that lists attributes it does not
// hold; refusedTag then says which tag was refused (0 for a null record).
bool ReadKeyGenRecord(const void* record, KeyGenOrder& order, std::int32_t& refusedTag);

}  // namespace cryptbridge
