/*
 * Each test starts a library session whose carrier prompt answers kCarrierPassword. TearDown ends
 * every open session and clears all four callbacks, so no test's handlers reach the next test.
 * MakeCarrierKey creates a carrier, generates one key with a C, O, CN template and its request,
 * has openssl sign the request with the test CA, and loads the carrier's keys.
 */
#include "mespro_fixture.h"

#include <cstring>

namespace mespro_test {
namespace {

int AnswerCarrierPrompt(char* buffer, int size) {
  int length = static_cast<int>(std::strlen(kCarrierPassword));
  // The 16-character password and its terminator need a size of at least 17; anything smaller is
  // refused with -1.
  if (length >= size) return -1;
  std::memcpy(buffer, kCarrierPassword, static_cast<std::size_t>(length) + 1);
  return length;
}

}  // namespace

void MessageProTest::SetUp() {
  ASSERT_EQ(PKCS7Init(nullptr, 0), 0);
  SetPSEPasswordCallbackFun(AnswerCarrierPrompt);
}

void MessageProTest::TearDown() {
  // PKCS7Final is called until it fails, which ends the sessions that tests open with extra
  // PKCS7Init calls.
  while (PKCS7Final() == 0) {
  }
  SetPSEPasswordCallbackFun(nullptr);
  SetKeysPasswordCallbackFun(nullptr);
  SetPrivateKeyErrorCallbackFun(nullptr);
  SetCertificateErrorCallbackFun(nullptr);
}

CarrierKey MessageProTest::MakeCarrierKey(const std::string& name, const char* algorithm, const testpki::Credentials& ca,
                                          long serial) {
  CarrierKey made{File(name + "-pse"), File(name + ".cer")};
  std::string request = File(name + ".req");
  EXPECT_EQ(PSE_Generation(made.carrier.c_str(), nullptr, kCarrierPassword, 0), 0);
  EXPECT_EQ(SetNewKeysAlgorithm(algorithm), 0);
  EXPECT_EQ(ResetDistinguishedName(), 0);
  EXPECT_EQ(SetCountry("RU"), 0);
  EXPECT_EQ(SetOrganization("Test Organization"), 0);
  EXPECT_EQ(SetCommonName(name.c_str()), 0);
  EXPECT_EQ(NewKeysGenerationEx(made.carrier.c_str(), nullptr, nullptr, nullptr, request.c_str()), 0);
  testpki::CommandResult issued = testpki::RunOpenSsl(WithEngine(
      {"x509", "-req", "-in", request, "-CA", ca.certificate, "-CAkey", ca.key, "-set_serial", std::to_string(serial),
       "-days", "30", "-out", made.certificate}));
  EXPECT_EQ(issued.exit_code, 0) << issued.output;
  EXPECT_EQ(AddPSEPrivateKeys(made.carrier.c_str(), nullptr), 0);
  return made;
}

}  // namespace mespro_test
