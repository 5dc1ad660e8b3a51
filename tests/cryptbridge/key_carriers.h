// Key carriers made by Message-PRO itself, each with a GOST R 34.10-2012 key
// whose certificate the openssl command line issues from the test CA.
#pragma once

#include <filesystem>
#include <string>

namespace bridgetest {

inline constexpr char kCarrierPassword[] = "carrier password";

struct CarrierKey {
  std::string carrier;      // the carrier's directory, without a closing separator
  std::string certificate;  // the certificate of its key
};

// A new carrier in directory/name with one key and its certificate.
CarrierKey MakeCarrierWithKey(const std::filesystem::path& directory, const std::string& name);

// A new carrier in directory/name without any key.
std::string MakeEmptyCarrier(const std::filesystem::path& directory, const std::string& name);

}  // namespace bridgetest
