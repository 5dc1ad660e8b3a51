/*
 * Makes key carriers in the test's own process, with Message-PRO started and stopped around each
 * call. MakeCarrierWithKey and MakeEmptyCarrier both open a CarrierSession for their whole body,
 * so PKCS7Init comes before PSE_Generation and PKCS7Final runs when the function returns, even
 * after a failed expectation. MakeCarrierWithKey then names the key (country and common name),
 * generates a GOST 2012-512 key and a request beside the carrier, and has openssl sign that
 * request with CliCa. Failures are test expectations, so the paths are returned either way.
 */
#include "key_carriers.h"

#include <gtest/gtest.h>

#include "mespro.h"
#include "pse_testing/openssl_cli.h"
#include "test_certificates.h"

namespace bridgetest {
namespace {

// Message-PRO started for making a carrier; passwords are always given, so
// that no prompt is ever asked for.
class CarrierSession {
 public:
  CarrierSession() { EXPECT_EQ(PKCS7Init(nullptr, 0), 0); }
  ~CarrierSession() { PKCS7Final(); }
  CarrierSession(const CarrierSession&) = delete;
  // Copying is deleted, so each PKCS7Init gets exactly one PKCS7Final from the destructor.
  CarrierSession& operator=(const CarrierSession&) = delete;
};

std::string NewCarrier(const std::filesystem::path& directory, const std::string& name) {
  const std::string carrier = (directory / name).string();
  EXPECT_EQ(PSE_Generation(carrier.c_str(), nullptr, kCarrierPassword, 0), 0) << GetMessageProLastError();
  return carrier;
}

}  // namespace

CarrierKey MakeCarrierWithKey(const std::filesystem::path& directory, const std::string& name) {
  CarrierSession session;
  CarrierKey made{NewCarrier(directory, name), (directory / (name + ".cer")).string()};
  const std::string request = (directory / (name + ".req")).string();
  EXPECT_EQ(SetNewKeysAlgorithm("GOST3410-2012-512-A-ParamSet"), 0);
  EXPECT_EQ(ResetDistinguishedName(), 0);
  EXPECT_EQ(SetCountry("RU"), 0);
  EXPECT_EQ(SetCommonName(name.c_str()), 0);
  // No key file and no key password are given, and the request is written to name.req for openssl
  // to sign.
  EXPECT_EQ(NewKeysGenerationEx(made.carrier.c_str(), kCarrierPassword, nullptr, nullptr, request.c_str()), 0)
      << GetMessageProLastError();
  const testpki::CommandResult issued = testpki::RunOpenSsl(
      {"x509", "-engine", "gost", "-req", "-in", request, "-CA", CliCa().file, "-CAkey", CliCa().key, "-set_serial",
       "0x5EA5", "-days", "30", "-out", made.certificate});
  EXPECT_EQ(issued.exit_code, 0) << issued.output;
  return made;
}

std::string MakeEmptyCarrier(const std::filesystem::path& directory, const std::string& name) {
  CarrierSession session;
  return NewCarrier(directory, name);
}

}  // namespace bridgetest
