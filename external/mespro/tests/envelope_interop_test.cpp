// Data encrypted here decrypts with `openssl cms -decrypt`, and data `openssl cms
// -encrypt` made decrypts here.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "mespro_fixture.h"

namespace mespro_test {
namespace {

// Decryption fails with 125 and hands out nothing. Only where a failed RSA key
// transport went on with a random content key may the CBC padding fit by chance
// (about 1 in 256); what comes out then is noise, never the secret.
void ExpectUnopened(const std::string& message, const std::string& secret, bool after_rsa_transport) {
  void* data = nullptr;
  int length = 0;
  int status = DecryptBuffer(message.data(), static_cast<int>(message.size()), &data, &length);
  std::string opened = TakeBlock(data, length);
  if (after_rsa_transport && status == 0) {
    EXPECT_EQ(opened.find(secret), std::string::npos);
    return;
  }
  EXPECT_EQ(status, 125);
  EXPECT_EQ(data, nullptr);
}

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
  ExpectUnopened(testsupport::ReadBytes(File("message.p7m")), "not for us", c.ca_kind == testpki::KeyKind::kRsa);
}

INSTANTIATE_TEST_SUITE_P(
    Algorithms, Envelope,
    testing::Values(
        EnvelopeCase{"GostRusGammar", "GOST3410-2012-512-A-ParamSet", testpki::KeyKind::kGost512, "RUS-GAMMAR", "-gost89", true},
        EnvelopeCase{"RsaAes256", "RSA-2048", testpki::KeyKind::kRsa, "AES256", "-aes256", false},
        EnvelopeCase{"EcdsaAes128", "ECDSA-P256", testpki::KeyKind::kEcdsa, "AES-128-CBC", "-aes128", false}),
    [](const testing::TestParamInfo<EnvelopeCase>& info) { return info.param.name; });

class ForgedKeyTransport;

struct Forgery {
  const char* name;
  std::function<std::string(ForgedKeyTransport&)> make;  // the forged message
};

// Forged RSA key transport: whether a forged encrypted key had good padding must not
// show, or the status would be an oracle that decrypts any encrypted key (Bleichenbacher).
class ForgedKeyTransport : public MessageProTest, public testing::WithParamInterface<Forgery> {
 public:
  static constexpr const char* kSecret = "margin call at 10:00";

  void SetUp() override {
    MessageProTest::SetUp();
    ca_ = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kRsa);
    own_ = MakeCarrierKey("own", "RSA-2048", ca_, 601);
  }

  // `openssl cms -encrypt` of the secret for our own certificate, or for a stranger's.
  std::string ForOwnKey() { return EncryptedFor(own_.certificate); }
  std::string ForStranger() {
    std::filesystem::create_directory(temp_.path() / "stranger");
    return EncryptedFor(testpki::Issue(ca_, temp_.path() / "stranger", "stranger", testpki::KeyKind::kRsa, 602).certificate);
  }

  // Where the one 2048-bit encryptedKey of the message starts, by `openssl asn1parse`.
  std::size_t EncryptedKeyOffset(const std::string& message) {
    testsupport::WriteBytes(File("parsed.p7m"), message);
    testpki::CommandResult parsed = testpki::RunOpenSsl({"asn1parse", "-inform", "DER", "-in", File("parsed.p7m")});
    std::istringstream lines(parsed.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("hl=4 l= 256 prim: OCTET STRING") != std::string::npos) return std::stoul(line) + 4;
    }
    ADD_FAILURE() << parsed.output;
    return 0;
  }

  // The message with its encryptedKey replaced by a well-padded PKCS#1 v1.5 encryption
  // of key for our own certificate, made by `openssl pkeyutl`.
  std::string WithContentKey(std::string message, const std::string& key) {
    testsupport::WriteBytes(File("key.bin"), key);
    testpki::CommandResult result = testpki::RunOpenSsl(
        {"pkeyutl", "-encrypt", "-certin", "-inkey", own_.certificate, "-in", File("key.bin"), "-out", File("key.enc")});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    std::string encrypted_key = testsupport::ReadBytes(File("key.enc"));
    return message.replace(EncryptedKeyOffset(message), encrypted_key.size(), encrypted_key);
  }

 private:
  std::string EncryptedFor(const std::string& certificate) {
    testsupport::WriteBytes(File("plain.txt"), kSecret);
    testpki::CommandResult result = testpki::RunOpenSsl({"cms", "-encrypt", "-binary", "-aes256", "-in", File("plain.txt"),
                                                         "-outform", "DER", "-out", File("message.p7m"), certificate});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    return testsupport::ReadBytes(File("message.p7m"));
  }

  testpki::Credentials ca_;
  CarrierKey own_;
};

TEST_P(ForgedKeyTransport, FailsAlikeWhateverThePadding) {
  ExpectUnopened(GetParam().make(*this), kSecret, true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForgedKeyTransport,
    testing::Values(
        Forgery{"ForSomeoneElse", [](ForgedKeyTransport& t) { return t.ForStranger(); }},
        Forgery{"EncryptedKeyFlipped",  // bad padding
                [](ForgedKeyTransport& t) {
                  std::string message = t.ForOwnKey();
                  std::size_t inside = t.EncryptedKeyOffset(message) + 100;
                  message[inside] = static_cast<char>(message[inside] ^ 0x40);
                  return message;
                }},
        Forgery{"OtherContentKey",  // good padding, a key of the right length
                [](ForgedKeyTransport& t) { return t.WithContentKey(t.ForOwnKey(), std::string(32, 'k')); }},
        Forgery{"ContentKeyOfAWrongLength",  // good padding
                [](ForgedKeyTransport& t) { return t.WithContentKey(t.ForOwnKey(), std::string(16, 'k')); }}),
    [](const testing::TestParamInfo<Forgery>& info) { return info.param.name; });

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
