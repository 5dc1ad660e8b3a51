// Message-PRO encryption and decryption through message contexts, with the
// openssl command line as the other party: what the provider encrypts opens
// with `openssl cms -decrypt`, and what `openssl cms -encrypt` makes for a
// key on a carrier opens through the provider. The carrier's keys never leave
// it, so the recipient that openssl decrypts for is made by openssl's side.
#include "context_fixture.h"
#include "openssl_envelopes.h"

namespace contexttest {
namespace {

// One cipher pairing: the provider's setting, the carrier key algorithm used when openssl
// encrypts, openssl's recipient key kind used when the provider encrypts, and the cipher name
// openssl is expected to print.
struct CipherCase {
  const char* name;
  CipherNames cipher;
  const char* keyAlgorithm;    // of the carrier's key
  testpki::KeyKind recipient;  // of openssl's recipient
  const char* printedCipher;   // as `openssl cms -cmsout -print` names the content cipher
};

void PrintTo(const CipherCase& c, std::ostream* out) { *out << c.name; }

class MessageEncryption : public ContextTest, public testing::WithParamInterface<CipherCase> {
 protected:
  // The provider starts with the case's symmetric cipher setting, so every context it makes
  // encrypts with that cipher.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProvider(GetParam().cipher.provider)); }

  // Base classes are set up before members, so dir_ already exists when the envelopes take its
  // path.
  OpenSslEnvelopes openssl_{dir_.path()};
};

TEST_P(MessageEncryption, EncryptedHereOpensWithOpenSsl) {
  const CipherCase& c = GetParam();
  const testpki::Credentials recipient = testpki::Issue(Ca(), dir_.path(), "recipient", c.recipient, 21);
  ConfigureEncryption(recipient.certificate);
  CpdCryptoContext context = MakeContext({.usage = kUsageEncrypt});
  ASSERT_NE(context, nullptr) << err_.str();

  const std::string secret = "settlement instructions for 2024-03-15";
  std::string message;
  ASSERT_EQ(Encrypt(context, secret, message), kCpdStatusDone) << err_.str();
  // The plain text must not appear anywhere in the envelope, and openssl must read back the cipher
  // the case expects.
  EXPECT_EQ(message.find(secret), std::string::npos);
  EXPECT_EQ(openssl_.ContentCipher(message, c.cipher), c.printedCipher);

  std::string plain;
  // openssl decrypts with the recipient's certificate and key as files, which exist for this
  // recipient, unlike keys on a carrier.
  const testpki::CommandResult opened =
      openssl_.Decrypt(message, recipient.certificate, recipient.key, c.cipher, plain);
  EXPECT_EQ(opened.exit_code, 0) << opened.output;
  EXPECT_EQ(plain, secret);
}

TEST_P(MessageEncryption, EncryptedByOpenSslOpensHere) {
  const CipherCase& c = GetParam();
  // The key algorithm follows the cipher: GOST keys for the GOST cipher, RSA keys for AES.
  const CarrierKey own = Carrier({.name = "own", .algorithm = c.keyAlgorithm, .serial = 22});
  ConfigureDecryption(own);
  dialogs_.Queue({kTypeCarrierPassword});
  CpdCryptoContext context = MakeContext({.usage = kUsageDecrypt});
  ASSERT_NE(context, nullptr) << err_.str();

  // The explicit length of 38 keeps the embedded zero byte, which the plain char* constructor
  // would stop at; the round trip must carry binary content whole.
  const std::string secret("quarterly positions\0with a zero inside", 38);
  std::string plain;
  ASSERT_EQ(Decrypt(context, openssl_.Encrypt(secret, own.certificate, c.cipher), plain), kCpdStatusDone)
      << err_.str();
  EXPECT_EQ(plain, secret);
}

INSTANTIATE_TEST_SUITE_P(
    Ciphers, MessageEncryption,
    testing::Values(CipherCase{"Gost28147", kGostCipher, kGostKeys, testpki::KeyKind::kGost512, "GOST 28147-89 (1.2.643.2.2.21)"},
                    CipherCase{"Aes256", kAesCipher, kRsaKeys, testpki::KeyKind::kRsa, "aes-256-cbc (2.16.840.1.101.3.4.1.42)"}),
    [](const testing::TestParamInfo<CipherCase>& info) { return info.param.name; });

// A context made for one direction refuses the other, and checking contexts refuse both.
class ContextOfAnotherUsage : public ContextTest {
 protected:
  // One carrier serves both directions: it is configured for decryption, and its certificate is
  // the encryption recipient. Only one password dialog is queued for the whole test.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartProvider());
    own_ = Carrier({.name = "own"});
    ConfigureDecryption(own_);
    ConfigureEncryption(own_.certificate);
    dialogs_.Queue({kTypeCarrierPassword});
  }

  CarrierKey own_;
};

TEST_F(ContextOfAnotherUsage, IsRefused) {
  constexpr char kNotThisContext[] = "Wrong input data - can not use context for digital signature generation";
  CpdCryptoContext decryption = MakeContext({.usage = kUsageDecrypt});
  CpdCryptoContext encryption = MakeContext({.usage = kUsageEncrypt});
  CpdCryptoContext checking = MakeContext({.usage = kUsageCheck});
  // All three contexts must exist before their refusals mean anything.
  ASSERT_TRUE(decryption != nullptr && encryption != nullptr && checking != nullptr) << err_.str();

  std::string output;
  // Each refused call rewrites err_, so the text is checked after every call.
  for (CpdCryptoContext context : {decryption, checking}) {
    EXPECT_EQ(Encrypt(context, "data", output), kCpdStatusFailed);
    EXPECT_EQ(err_.str(), kNotThisContext);
  }
  for (CpdCryptoContext context : {encryption, checking}) {
    EXPECT_EQ(Decrypt(context, "data", output), kCpdStatusFailed);
    EXPECT_EQ(err_.str(), kNotThisContext);
  }
}

TEST_F(ContextOfAnotherUsage, LeavesAMessageForAnotherKeyClosed) {
  CpdCryptoContext context = MakeContext({.usage = kUsageDecrypt});
  ASSERT_NE(context, nullptr) << err_.str();
  // A certificate issued for a key this carrier does not hold, so decryption fails and writes
  // nothing into plain.
  const testpki::Credentials stranger = testpki::Issue(Ca(), dir_.path(), "stranger", testpki::KeyKind::kGost512, 2);
  std::string plain;
  EXPECT_EQ(Decrypt(context, OpenSslEnvelopes(dir_.path()).Encrypt("for the stranger", stranger.certificate, kGostCipher),
                    plain),
            kCpdStatusFailed);
  EXPECT_EQ(err_.str(), "Error decrypting the data");
  EXPECT_EQ(plain, "");
}

// What cannot be decrypted gives Message-PRO's status text, and nothing is handed out.
struct Damage {
  // Takes a correct envelope and returns a damaged copy.
  const char* name;
  std::string (*damage)(std::string message);
  const char* status;
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

// Every damage below is expected to give this same status text.
constexpr char kUndecodable[] = "ASN.1 decoding error";

// Reuses the carrier setup and the queued password from ContextOfAnotherUsage.
class DamagedMessage : public ContextOfAnotherUsage, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedMessage, IsNotDecrypted) {
  CpdCryptoContext context = MakeContext({.usage = kUsageDecrypt});
  ASSERT_NE(context, nullptr) << err_.str();
  const std::string message =
      GetParam().damage(OpenSslEnvelopes(dir_.path()).Encrypt("not for the eyes of others", own_.certificate,
                                                              kGostCipher));
  // Sentinel values, so any write by a failed call shows up as a change.
  void* block = nullptr;
  std::int32_t length = -1;
  // The hub function is called directly, rather than through Decrypt, so the output block and
  // length can be checked after a failure.
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_DeCryptData)(provider_, context, message.data(),
                                                   static_cast<std::uint32_t>(message.size()), &block, &length,
                                                   nullptr, 0, nullptr, nullptr, err_.text, err_.size()),
            kCpdStatusFailed);
  EXPECT_EQ(err_.str(), GetParam().status);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(length, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedMessage,
    testing::Values(
        Damage{"Truncated", [](std::string m) { return m.substr(0, m.size() / 2); }, kUndecodable},
        Damage{"OuterTagChanged", [](std::string m) { return m.replace(0, 1, "\x31"); }, kUndecodable},
        Damage{"Empty", [](std::string) { return std::string(); }, kUndecodable},
        Damage{"NotCms", [](std::string) { return std::string("just some text"); }, kUndecodable}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

}  // namespace
}  // namespace contexttest
