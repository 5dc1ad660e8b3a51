// The signature client against the real dispatcher module with a fake provider
// registered under the id that the crypto type SIGNALCOM names.
#include <unistd.h>

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/data_dump.h"
#include "evtrace.h"
#include "signcheck/crypto_client.h"
#include "signcheck/crypto_type.h"
#include "temp_dir.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using transrep::signcheck::CCrypto;
using transrep::signcheck::CryptoBufferHolder;
using ::testing::HasSubstr;

class CryptoClient : public ::testing::Test {
 protected:
  // The log file is where the client's devent messages land, so tests can search it. The settings
  // file registers the fake provider module with the dispatcher.
  void SetUp() override {
    util_init(log.c_str(), "", "crypto_client_tests", 0);
    WriteBytes(settings, std::string("[CryptoProviders]\nBridge=1\n\n[Bridge]\nModule=") + FAKE_PROVIDER_DIR +
                             "/fake_provider.dll\nIniFile=" + dir.File("bridge.ini") + "\n");
  }
  // Readiness is checked with an expectation, not an assertion, so the client is returned even
  // when Initialize fails, for tests that go on to call it.
  std::unique_ptr<CCrypto> Client(const std::string& cryptoType, std::int32_t usage, bool expectReady = true) {
    auto client = std::make_unique<CCrypto>(CIPHERHUB_MODULE, cryptoType, settings);
    bool ready = client->Initialize(err, sizeof err, usage);
    EXPECT_EQ(ready, expectReady) << err;
    return client;
  }
  std::string Sign(CCrypto& client, const std::string& data) {
    // The provider-heap block is sized 1024 bytes beyond the data, and length tells Sign how much
    // room it has.
    std::int32_t size = static_cast<std::int32_t>(data.size()) + 1024;
    CryptoBufferHolder holder(client, client.AllocBuffer(size));
    EXPECT_NE(holder.Block(), nullptr);
    std::int32_t length = size;
    std::string errorText;
    // Block() is passed by reference, so a block the provider puts in place of the given one is
    // the one the holder frees.
    EXPECT_TRUE(client.Sign(data.data(), static_cast<std::uint32_t>(data.size()), &holder.Block(), &length, errorText))
        << errorText;
    // Copied out before the holder releases the block at the end of the scope.
    return std::string(static_cast<const char*>(holder.Block()), static_cast<size_t>(length));
  }

  TempDir dir;
  std::string log = dir.File("client.log");
  std::string settings = dir.File("tavocrypto.ini");
  char err[1024] = {};
  // Start values that Check must overwrite or empty.
  std::string errorText = "stale", serial = "stale", subject = "stale", issuer = "stale";
};

TEST_F(CryptoClient, SignsAndChecksThroughTheProvider) {
  // A lowercase type still resolves to provider id 11, and usage 3 opens both contexts.
  auto client = Client("sslandmessagepro", 3);
  EXPECT_EQ(client->ProviderName(), "SignalComMessageAndSSLPro");
  EXPECT_EQ(client->ProviderId(), 11);
  std::string signedData = Sign(*client, "report bytes");
  ASSERT_TRUE(client->Check(5, signedData.data(), static_cast<std::int32_t>(signedData.size()), errorText, serial,
                            subject, issuer));
  EXPECT_EQ(errorText, "");
  // Signer data that the fake provider reports.
  EXPECT_EQ(serial, "0B");
  EXPECT_EQ(subject, "CN=Fake Signer");
  EXPECT_EQ(issuer, "CN=Fake CA");
}

TEST_F(CryptoClient, FailedCheckEmptiesTheSignerAndGivesTheReason) {
  auto client = Client("SIGNALCOM", 3);
  std::string signedData = Sign(*client, "report bytes");
  // Flipping one bit of the signed bytes makes the check fail.
  signedData[0] ^= 1;
  EXPECT_FALSE(client->Check(5, signedData.data(), static_cast<std::int32_t>(signedData.size()), errorText, serial,
                             subject, issuer));
  EXPECT_EQ(errorText, "Signature is invalid");
  // The three are concatenated, so the result is empty only if each one is.
  EXPECT_EQ(serial + subject + issuer, "");
}

TEST_F(CryptoClient, MissingContextAnswersInvalidHandle) {
  // Usage 2 opens only the checking context, and usage 1 only the signing one.
  auto checkOnly = Client("SIGNALCOM", 2);
  void* block = nullptr;
  std::int32_t length = 0;
  EXPECT_FALSE(checkOnly->Sign("x", 1, &block, &length, errorText));
  EXPECT_EQ(errorText, "invalid handle");
  auto signOnly = Client("SIGNALCOM", 1);
  EXPECT_FALSE(signOnly->Check(1, "x", 1, errorText, serial, subject, issuer));
  EXPECT_EQ(errorText, "invalid handle");
}

TEST_F(CryptoClient, UnknownCryptoTypeIsNotSupported) {
  auto client = Client("GOSTISH", 2, false);
  // The unknown type resolves to an empty provider name, hence the two spaces.
  EXPECT_STREQ(err, "Provider  is not supported.");
  EXPECT_THAT(ReadBytes(log), HasSubstr("ERROR: Can not load crypto Provider  is not supported."));
}

TEST_F(CryptoClient, MissingDispatcherIsLogged) {
  CCrypto client(dir.File("CipherHub.dll"), "SIGNALCOM", settings);
  EXPECT_FALSE(client.Initialize(err, sizeof err, 2));
  EXPECT_THAT(ReadBytes(log), HasSubstr("ERROR: Can not load " + dir.File("CipherHub.dll")));
  // After a failed load, Check still answers without a context.
  EXPECT_FALSE(client.Check(1, "x", 1, errorText, serial, subject, issuer));
  EXPECT_EQ(errorText, "invalid handle");
}

TEST_F(CryptoClient, DumpFlagKeepsTheCheckedBytesEvenWhenTheCheckFails) {
  auto client = Client("SIGNALCOM", 2);
  SetDataDump(true);
  // Ten bytes with an embedded NUL, to show that the dump keeps the given length rather than
  // stopping at the first zero byte.
  const std::string bytes("not\0signed", 10);
  EXPECT_FALSE(client->Check(17, bytes.data(), static_cast<std::int32_t>(bytes.size()), errorText, serial, subject,
                             issuer));
  // Turned off right after the call so that later tests do not dump.
  SetDataDump(false);
  // The client works in the program's folder.
  std::string dump = (std::filesystem::current_path() / "17.txt").string();
  EXPECT_EQ(ReadBytes(dump), bytes);
  std::filesystem::remove(dump);
}

TEST(CryptoType, TableOfKnownTypes) {
  using transrep::signcheck::ResolveCryptoType;
  // An empty type and one with a trailing space both give the empty choice.
  const std::tuple<const char*, const char*, int> cases[] = {
      {"SIGNALCOM", "SignalComMessageAndSSLPro", 11}, {"sslandmessagepro", "SignalComMessageAndSSLPro", 11},
      {"bicrypt", "BiCrypt", 9},                       {"CRYPTOPRO", "CryptoPro", 3},
      {"csp_sspi", "CSP_SSPI", 12},                    {"eusicex", "EUSicex", 8},
      {"MessagePro", "SignalComMessagePro", 4},        {"", "", 0},
      {"SIGNALCOM ", "", 0}};
  for (const auto& [type, name, id] : cases) {
    auto choice = ResolveCryptoType(type);
    EXPECT_EQ(choice.name, name) << type;
    EXPECT_EQ(choice.id, id) << type;
  }
}

}  // namespace
