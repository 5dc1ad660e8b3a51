// CPAPI_SignData, whose signatures `openssl cms -verify` accepts, and what
// the signature operations leave in Message-PRO. The provider's code is
// linked in, for the tests that look into the provider and Message-PRO.
#include <gmock/gmock.h>

#include "compat/text1251.h"
#include "cryptbridge/contexts/context_registry.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "signature_fixture.h"
#include "provider_context.h"

namespace signature_test {
namespace {

// Holds the call's return value, the signed bytes (copied out only when the result is 1) and the
// error text.
struct Signed {
  std::int32_t result;
  std::string bytes;
  std::string error;
};

// CPAPI_SignData into a block of the given size (none for 0) on the provider's heap.
Signed SignData(void* context, std::string_view data, std::int32_t blockSize = 0, void** blockSeen = nullptr) {
  // With blockSize 0 a null block is passed, and the provider must allocate one itself. length
  // carries the block size in and the output length out.
  void* block = blockSize > 0 ? CPAPI_AllocMemory(blockSize, nullptr, 0, nullptr, nullptr, nullptr, 0) : nullptr;
  const void* given = block;
  std::int32_t length = blockSize;
  ErrorText error;
  Signed made{CPAPI_SignData(context, data.data(), static_cast<std::uint32_t>(data.size()), &block, &length, nullptr,
                             0, nullptr, nullptr, error.text, sizeof error.text),
              {}, error.str()};
  // Copied before the block is freed below.
  if (made.result == 1) made.bytes.assign(static_cast<const char*>(block), static_cast<std::size_t>(length));
  // Reports whether the provider wrote into the block it was given. A 1 << 16 block that is kept
  // yields that pointer; a grown or newly allocated block yields nullptr.
  if (blockSeen != nullptr) *blockSeen = block == given ? block : nullptr;
  // Frees whichever block the provider left, whether the one given or a replacement.
  if (block != nullptr) CPAPI_FreeMemory(block, nullptr, 0, nullptr, nullptr, nullptr, 0);
  return made;
}

// Message-PRO algorithm name of the 512-bit GOST key.
constexpr char kGost512[] = "GOST3410-2012-512-A-ParamSet";

struct SignerCase {
  const char* name;
  bool rsa;
  const char* algorithm;
};

// Runs once per SignerCase; the case's name becomes the test name's suffix.
class SignedHere : public SignatureTest, public testing::WithParamInterface<SignerCase> {};

TEST_P(SignedHere, VerifiesWithOpenSslAndWithCheckData) {
  const SignerCase& c = GetParam();
  const ProviderContext signer(temp_.path() / "signer", c.rsa ? Pki().rsaCa : Pki().gostCa, c.algorithm,
                               Pki().certificatesDirectory);
  const std::string data = TerminatedText();
  const Signed made = SignData(signer.get(), data);
  ASSERT_EQ(made.result, 1) << made.error;
  // The output begins with the data itself, and the detached DER signature follows it; the
  // verification below splits it at data.size().
  ASSERT_EQ(made.bytes.substr(0, data.size()), data);

  const testpki::CommandResult verified =
      OpenSslVerify(Pki(), made.bytes.substr(data.size()), data, Encoding::kDer, temp_.path(),
                    signer.credentials().certificate);
  EXPECT_EQ(verified.exit_code, 0) << verified.output;
  const CheckOutcome checked = Check(made.bytes);
  EXPECT_EQ(checked.result, 1) << checked.error;
  EXPECT_EQ(checked.signer.subject, NamesOf(signer.credentials()).subject);
}

INSTANTIATE_TEST_SUITE_P(Algorithms, SignedHere,
                         testing::Values(SignerCase{"Gost512", false, kGost512},
                                         SignerCase{"Rsa", true, "RSA-2048"}),
                         [](const testing::TestParamInfo<SignerCase>& info) { return info.param.name; });

TEST_F(SignatureTest, SignDataKeepsABlockLargeEnoughAndGrowsASmallOne) {
  const ProviderContext signer(temp_.path() / "signer", Pki().gostCa, kGost512, Pki().certificatesDirectory);
  const std::string data = TerminatedText();
  void* kept = nullptr;
  // A 64 KiB block is large enough, so kept must come back non-null.
  const Signed large = SignData(signer.get(), data, 1 << 16, &kept);
  ASSERT_EQ(large.result, 1) << large.error;
  EXPECT_NE(kept, nullptr);
  EXPECT_EQ(Check(large.bytes).result, 1);

  // A 1-byte block is too small; equal sizes show the grown block holds a whole signature.
  const Signed small = SignData(signer.get(), data, 1);
  ASSERT_EQ(small.result, 1) << small.error;
  EXPECT_EQ(small.bytes.size(), large.bytes.size());
  EXPECT_EQ(Check(small.bytes).result, 1);
}

TEST_F(SignatureTest, SignDataRefusesWhatIsNoSigningContext) {
  // 0x09 and 0x19 are the primary language IDs for English and Russian; the Russian message is
  // compared in Windows-1251.
  const ProviderContext checking(0x09);
  EXPECT_EQ(SignData(checking.get(), kText).error,
            "Wrong input data - can not use context for digital signature generation");
  const ProviderContext russian(0x19);
  EXPECT_EQ(SignData(russian.get(), kText).error,
            compat::Utf8ToCp1251("Неверные входные параметры - указан контекст, не предназначенный для создания ЭП"));

  // A copy at another address is not registered, so even with signing usage it is refused like a
  // null pointer.
  MessageContext unregistered = *checking.get();
  unregistered.header.usageMode = kUsageSign;
  EXPECT_EQ(SignData(&unregistered, kText).error, "Wrong crypto context info");
  EXPECT_EQ(SignData(nullptr, kText).error, "Wrong crypto context info");

  // The secure channel's context is not refused with a message of this operation's.
  ContextHeader channel{};
  channel.tag = kChannelContextTag;
  // Registered only around the call, and unregistered before the expectations so later tests do
  // not find it.
  cryptbridge::RegisterContext(&channel);
  const Signed onChannel = SignData(&channel, kText);
  cryptbridge::UnregisterContext(&channel);
  EXPECT_EQ(onChannel.result, 0);
  EXPECT_EQ(onChannel.error, "");
}

TEST_F(SignatureTest, SignDataNeedsAnOutputFormat) {
  const ProviderContext signer(temp_.path() / "signer", Pki().gostCa, kGost512, Pki().certificatesDirectory);
  // With no output format configured, signing fails before producing any bytes.
  cryptbridge::Provider().settings.outputFormat = cryptbridge::kFormatUnknown;
  const Signed made = SignData(signer.get(), kText);
  EXPECT_EQ(made.result, 0);
  EXPECT_EQ(made.error, "Not set output data format");
}

// A PEM signature is recognised on the second try, in the other format; the
// configured one (ASN.1) is in force again afterwards.
TEST_F(SignatureTest, SecondFormatIsNotLeftInForce) {
  // Default Signing: detached DER.
  const std::string der = Sign({Pki().gost}, TerminatedText());
  ASSERT_EQ(Check(TextWithSignature(kText, Sign({Pki().gost}, TerminatedText(), {true, Encoding::kPem}))).result, 1);
  const cryptbridge::MessageProEntries& mp = cryptbridge::MessagePro();
  int type = 0;
  void* message = nullptr;
  // Parsing DER as signed data succeeds only if ASN.1 is the format in force after the PEM check.
  EXPECT_EQ(mp.GetPKCS7TypeBufferEx(der.data(), static_cast<int>(der.size()), &type, &message), 0);
  EXPECT_EQ(type, MP_PKCS7_SIGNED);
  mp.FreePKCS7CTX(message);
}

}  // namespace
}  // namespace signature_test
