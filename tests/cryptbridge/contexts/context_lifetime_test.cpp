// A context is a context from its making to its release: a pointer the
// provider never handed out, or one it already released, is refused with
// "Wrong crypto context info" by every call that takes a context, and is
// never read (the sanitizer build would see a read of a released block).
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "context_fixture.h"

namespace contexttest {
namespace {

constexpr char kWrongContext[] = "Wrong crypto context info";

class ContextLifetime : public ContextTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartProvider());
    recipient_ = testpki::Issue(Ca(), dir_.path(), "recipient", testpki::KeyKind::kGost512, 7);
    ConfigureEncryption(recipient_.certificate);
  }

  CpdCryptoContext Encryption() { return MakeContext({.usage = kUsageEncrypt}); }

  // Every call that takes a context refuses it.
  void ExpectRefusedEverywhere(CpdCryptoContext context) {
    std::string output;
    EXPECT_EQ(Encrypt(context, "data", output), kCpdStatusFailed);
    EXPECT_EQ(err_.str(), kWrongContext);
    EXPECT_EQ(Decrypt(context, "data", output), kCpdStatusFailed);
    EXPECT_EQ(err_.str(), kWrongContext);
    EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_SetContextParam)(provider_, context, 1, nullptr, nullptr, nullptr, err_.text,
                                                         err_.size()),
              0);
    EXPECT_EQ(err_.str(), kWrongContext);
    EXPECT_EQ(Free(context), 0);
    EXPECT_EQ(err_.str(), kWrongContext);
  }

  testpki::Credentials recipient_;
};

TEST_F(ContextLifetime, FreeingNoContextSucceeds) {
  EXPECT_EQ(Free(nullptr), 1);
  EXPECT_EQ(err_.str(), "");
}

TEST_F(ContextLifetime, ALiveContextTakesParametersAndIsFreedOnce) {
  CpdCryptoContext context = Encryption();
  ASSERT_NE(context, nullptr) << err_.str();
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_SetContextParam)(provider_, context, 1, nullptr, nullptr, nullptr, err_.text,
                                                       err_.size()),
            1);
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetContextParam)(provider_, context, 1, nullptr, nullptr, err_.text, err_.size()),
            0);
  EXPECT_EQ(Free(context), 1);
  ExpectRefusedEverywhere(context);
}

TEST_F(ContextLifetime, IsFreedByOneOfTheThreadsThatFreeItAtOnce) {
  constexpr int kRounds = 400;
  constexpr int kThreads = 4;
  const auto free = HUB_FUNCTION(hub_, CPDAPI_FreeCryptoContext);
  for (int round = 0; round < kRounds; ++round) {
    CpdCryptoContext context = Encryption();
    ASSERT_NE(context, nullptr) << err_.str();
    std::atomic<int> started = 0;
    std::atomic<int> freed = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&] {
        hubtest::ErrorText err;
        // All at once: a blocking wait would wake them one by one.
        for (++started; started < kThreads;) std::this_thread::yield();
        if (free(provider_, context, nullptr, 0, nullptr, nullptr, err.text, err.size()) == 1) ++freed;
      });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(freed, 1) << "round " << round;
  }
}

// Blocks that look like contexts to anyone who reads them.
struct Impostor {
  const char* name;
  std::function<void(MessageContext&, const MessageContext& live)> fill;
};

void PrintTo(const Impostor& impostor, std::ostream* out) { *out << impostor.name; }

class NeverHandedOut : public ContextLifetime, public testing::WithParamInterface<Impostor> {};

TEST_P(NeverHandedOut, IsNoContext) {
  CpdCryptoContext live = Encryption();
  ASSERT_NE(live, nullptr) << err_.str();
  auto impostor = std::make_unique<MessageContext>();
  std::memset(impostor.get(), 0, sizeof(MessageContext));
  GetParam().fill(*impostor, *static_cast<const MessageContext*>(live));
  ExpectRefusedEverywhere(impostor.get());

  // The live context is untouched by all that.
  std::string output;
  EXPECT_EQ(Encrypt(live, "data", output), kCpdStatusDone) << err_.str();
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, NeverHandedOut,
    testing::Values(Impostor{"Zeroed", [](MessageContext&, const MessageContext&) {}},
                    Impostor{"WithTheTag",
                             [](MessageContext& block, const MessageContext&) { block.header.tag = 18102004; }},
                    Impostor{"WithTheChannelTag",
                             [](MessageContext& block, const MessageContext&) { block.header.tag = 7102004; }},
                    Impostor{"CopyOfALiveContext",
                             [](MessageContext& block, const MessageContext& live) { block = live; }}),
    [](const testing::TestParamInfo<Impostor>& info) { return info.param.name; });

}  // namespace
}  // namespace contexttest
