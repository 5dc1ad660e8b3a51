/*
 * Makes a key carrier with one key and a CA-issued certificate, by running Message-PRO in a forked
 * child and then signing its request with the openssl command line. MakeCarrierKey first fixes
 * every path: the carrier at name-pse, the certificate at name.cer, the request at name.req and,
 * if asked for, a key file in the carrier's keys directory. The child reports its result as its
 * exit code: 0 when every step worked, or 10 to 13 for the step that failed. The request is signed
 * only after the child has finished.
 */
#include "test_carriers.h"

#include <gtest/gtest.h>

#include "forked_child.h"
#include "mespro.h"
#include "pse_testing/openssl_cli.h"

namespace contexttest {
namespace {

// A key file or key password left empty is passed as nullptr rather than as an empty string.
const char* NullWhenEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// Runs in the child: the carrier, the key and its request; the exit code names the failing step.
int GenerateKey(const CarrierKey& made, const KeySpec& wanted, const std::string& request) {
  // Failing here returns 10 before any later step runs, and without PKCS7Final, since nothing was
  // started.
  if (PKCS7Init(nullptr, 0) != 0) return 10;
  int step = 0;
  if (PSE_Generation(made.carrier.c_str(), nullptr, kCarrierPassword, 0) != 0) {
    step = 11;
  } else if (SetNewKeysAlgorithm(wanted.algorithm) != 0 || ResetDistinguishedName() != 0 || SetCountry("RU") != 0 ||
             SetOrganization("Test Organization") != 0 || SetCommonName(wanted.name.c_str()) != 0) {
    step = 12;
  } else if (NewKeysGenerationEx(made.carrier.c_str(), kCarrierPassword, NullWhenEmpty(made.keyFile),
                                 NullWhenEmpty(wanted.keyPassword), request.c_str()) != 0) {
    step = 13;
  }
  // Runs after a failure at step 11, 12 or 13 too, so each successful PKCS7Init is paired with one
  // PKCS7Final.
  PKCS7Final();
  return step;
}

}  // namespace

CarrierKey MakeCarrierKey(const std::filesystem::path& directory, const testpki::Credentials& ca,
                          const KeySpec& wanted) {
  CarrierKey made{(directory / (wanted.name + "-pse")).string(), (directory / (wanted.name + ".cer")).string(), ""};
  if (!wanted.keyFile.empty()) made.keyFile = (directory / (wanted.name + "-pse") / "keys" / wanted.keyFile).string();
  const std::string request = (directory / (wanted.name + ".req")).string();
  // A nonzero exit code fails the test with the key name attached, and that code (10 to 13) tells
  // which step failed.
  EXPECT_EQ(testsupport::RunForked([&] { return GenerateKey(made, wanted, request); }), 0) << wanted.name;
  const testpki::CommandResult issued =
      testpki::RunOpenSsl({"x509", "-engine", "gost", "-req", "-in", request, "-CA", ca.certificate, "-CAkey", ca.key,
                           "-set_serial", std::to_string(wanted.serial), "-days", "30", "-out", made.certificate});
  EXPECT_EQ(issued.exit_code, 0) << issued.output;
  return made;
}

}  // namespace contexttest
