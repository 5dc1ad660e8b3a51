// Data encrypted here decrypts with `openssl cms -decrypt`, and data `openssl cms
// -encrypt` made decrypts here.
#include <gtest/gtest.h>

#include "mespro_fixture.h"

namespace mespro_test {
namespace {

struct EnvelopeCase {
  const char* name;
  const char* key_algorithm;
  testpki::KeyKind ca_kind;
  const char* cipher;          // our name
  const char* openssl_cipher;  // the same cipher on the command line
  bool engine;
};

class Envelope : public MessageProTest, public testing::WithParamInterface<EnvelopeCase> {
 protected:
  // openssl needs the private key: it comes from a key made by openssl for this
  // direction, whose certificate our side encrypts for.
  testpki::Credentials OpenSslRecipient(const testpki::Credentials& ca) {
    return testpki::Issue(ca, temp_.path(), "recipient", GetParam().ca_kind, 501);
  }
  std::vector<std::string> Cli(std::vector<std::string> arguments) {
    return GetParam().engine ? WithEngine(std::move(arguments)) : arguments;
  }
};

TEST_P(Envelope, EncryptedHereDecryptsWithOpenSsl) {
  const EnvelopeCase& c = GetParam();
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", c.ca_kind);
  testpki::Credentials recipient = OpenSslRecipient(ca);
  const std::string secret = "settlement instructions";
  ASSERT_EQ(SetCipherAlgorithm(c.cipher), 0);
  void* context = GetCipherCTX(nullptr);
  ASSERT_EQ(AddRecipient(context, 0, recipient.certificate.c_str(), nullptr), 0);
  void* encrypted = nullptr;
  int length = 0;
  ASSERT_EQ(EncryptBuffer(context, secret.data(), static_cast<int>(secret.size()), &encrypted, &length), 0);
  FreeCipherCTX(context);
  std::string message = TakeBlock(encrypted, length);
  EXPECT_EQ(message.find(secret), std::string::npos);
  testsupport::WriteBytes(File("message.p7m"), message);

  testpki::CommandResult result = testpki::RunOpenSsl(Cli({"cms", "-decrypt", "-binary", "-inform", "DER", "-in",
                                                           File("message.p7m"), "-recip", recipient.certificate,
                                                           "-inkey", recipient.key, "-out", File("plain.txt")}));
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(testsupport::ReadBytes(File("plain.txt")), secret);
}

TEST_P(Envelope, EncryptedByOpenSslDecryptsHere) {
  const EnvelopeCase& c = GetParam();
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", c.ca_kind);
  CarrierKey own = MakeCarrierKey("own", c.key_algorithm, ca, 502);
  const std::string secret = "quarterly positions";
  testsupport::WriteBytes(File("plain.txt"), secret);
  testpki::CommandResult result = testpki::RunOpenSsl(Cli({"cms", "-encrypt", "-binary", c.openssl_cipher, "-in",
                                                           File("plain.txt"), "-outform", "DER", "-out",
                                                           File("message.p7m"), own.certificate}));
  ASSERT_EQ(result.exit_code, 0) << result.output;

  std::string message = testsupport::ReadBytes(File("message.p7m"));
  void* data = nullptr;
  int length = 0;
  ASSERT_EQ(DecryptBuffer(message.data(), static_cast<int>(message.size()), &data, &length), 0);
  EXPECT_EQ(TakeBlock(data, length), secret);
}

TEST_P(Envelope, NoKeptKeyOpensAMessageForSomeoneElse) {
  const EnvelopeCase& c = GetParam();
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", c.ca_kind);
  MakeCarrierKey("own", c.key_algorithm, ca, 503);
  testpki::Credentials stranger = OpenSslRecipient(ca);
  testsupport::WriteBytes(File("plain.txt"), "not for us");
  ASSERT_EQ(testpki::RunOpenSsl(Cli({"cms", "-encrypt", "-binary", c.openssl_cipher, "-in", File("plain.txt"),
                                     "-outform", "DER", "-out", File("message.p7m"), stranger.certificate}))
                .exit_code,
            0);
  std::string message = testsupport::ReadBytes(File("message.p7m"));
  void* data = nullptr;
  int length = 0;
  EXPECT_EQ(DecryptBuffer(message.data(), static_cast<int>(message.size()), &data, &length), 215);
  EXPECT_EQ(data, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Algorithms, Envelope,
    testing::Values(
        EnvelopeCase{"GostRusGammar", "GOST3410-2012-512-A-ParamSet", testpki::KeyKind::kGost512, "RUS-GAMMAR", "-gost89", true},
        EnvelopeCase{"RsaAes256", "RSA-2048", testpki::KeyKind::kRsa, "AES256", "-aes256", false},
        EnvelopeCase{"EcdsaAes128", "ECDSA-P256", testpki::KeyKind::kEcdsa, "AES-128-CBC", "-aes128", false}),
    [](const testing::TestParamInfo<EnvelopeCase>& info) { return info.param.name; });

TEST_F(MessageProTest, SignedDataIsNotDecrypted) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kRsa);
  CarrierKey own = MakeCarrierKey("own", "RSA-2048", ca, 504);
  void* context = GetSignCTX(nullptr);
  ASSERT_EQ(AddSigner(context, 0, own.certificate.c_str(), nullptr), 0);
  void* signature = nullptr;
  int length = 0;
  ASSERT_EQ(SignBufferEx(context, "x", 1, &signature, &length, 0), 0);
  FreeSignCTX(context);
  std::string message = TakeBlock(signature, length);
  void* data = nullptr;
  EXPECT_EQ(DecryptBuffer(message.data(), static_cast<int>(message.size()), &data, &length), 138);
}

}  // namespace
}  // namespace mespro_test
