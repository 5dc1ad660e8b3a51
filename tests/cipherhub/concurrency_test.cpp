// Several threads working through one provider while another looks providers
// up: every result stays right and nothing deadlocks.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "dispatcher_fixture.h"

namespace hubtest {
namespace {

// Four worker threads with 200 rounds each, alongside a single lookup thread.
constexpr int kWorkers = 4;
constexpr int kRounds = 200;

class Concurrency : public DispatcherTest {
 protected:
  void SetUp() override {
    // Two providers are registered so that the lookups can also query one the workers never use.
    ASSERT_EQ(Initialize(SettingsText({{"Bridge", FakeModule("fake_provider.dll"), ""},
                                       {"SignOnly", FakeModule("fake_sign_only.dll"), ""}})),
              1);
    // Initialized once here. The lookup thread's init by name must keep returning this same
    // handle.
    provider_ = InitProvider(11);
    ASSERT_NE(provider_, nullptr);
  }

  // Signs, checks, encrypts and decrypts in contexts of its own; the number of wrong results.
  int Work(int worker) {
    // Each worker has its own ErrorText, so no two threads ever write into the fixture's shared
    // err_.
    ErrorText err;
    auto newContext = HUB_FUNCTION(hub_, CPDAPI_NewCryptoContext);
    auto freeContext = HUB_FUNCTION(hub_, CPDAPI_FreeCryptoContext);
    auto sign = HUB_FUNCTION(hub_, CPDAPI_SignData);
    auto check = HUB_FUNCTION(hub_, CPDAPI_CheckData);
    auto encrypt = HUB_FUNCTION(hub_, CPDAPI_EnCryptData);
    auto freeMemory = HUB_FUNCTION(hub_, CPDAPI_FreeMemory);
    int wrong = 0;
    for (int round = 0; round < kRounds; ++round) {
      // Fresh contexts are made every round, so the threads share only the provider and never a
      // context.
      CpdCryptoContext signing = newContext(provider_, kSignContext, 9, 1, 1, nullptr, 2, nullptr, nullptr, nullptr,
                                            nullptr, 0, nullptr, nullptr, err.text, err.size());
      CpdCryptoContext checking = newContext(provider_, kCheckContext, 9, 1, 1, nullptr, 2, nullptr, nullptr, nullptr,
                                             nullptr, 0, nullptr, nullptr, err.text, err.size());
      const std::string data = "worker " + std::to_string(worker) + " round " + std::to_string(round);
      void* block = nullptr;
      std::int32_t length = 0;
      // Each comparison converts to 0 or 1, so wrong counts the failed steps, not the failed
      // rounds.
      wrong += sign(provider_, signing, data.data(), static_cast<std::uint32_t>(data.size()), &block, &length,
                    nullptr, 0, nullptr, nullptr, err.text, err.size()) != 1;
      SignerInfo signer{kSignerInfoTag, {}, {}, {}};
      wrong += check(provider_, checking, block, static_cast<std::uint32_t>(length), nullptr, nullptr, &signer,
                     sizeof signer, nullptr, nullptr, err.text, err.size()) != 1;
      // The signed block begins with the data itself, as the ClientWorkflow test also shows, so
      // its first data.size() bytes must equal the data.
      wrong += std::string(static_cast<const char*>(block), data.size()) != data;
      freeMemory(provider_, block, nullptr, 0, nullptr, nullptr, nullptr, 0);

      // Reset so that the encryption returns a new block instead of receiving the one just freed.
      block = nullptr;
      wrong += encrypt(provider_, signing, data.data(), static_cast<std::uint32_t>(data.size()), &block, &length,
                       nullptr, 0, nullptr, nullptr, err.text, err.size()) != kCpdStatusDone;
      // Only the status of the encryption is checked; its output is freed unread.
      freeMemory(provider_, block, nullptr, 0, nullptr, nullptr, nullptr, 0);
      wrong += freeContext(provider_, signing, nullptr, 0, nullptr, nullptr, err.text, err.size()) != 1;
      wrong += freeContext(provider_, checking, nullptr, 0, nullptr, nullptr, err.text, err.size()) != 1;
    }
    return wrong;
  }

  // Looks providers up until the workers are done; the number of wrong answers.
  int LookUp(const std::atomic<bool>& done) {
    auto supported = HUB_FUNCTION(hub_, CPDAPI_IsCryptoProviderSupported);
    auto handle = HUB_FUNCTION(hub_, CPDAPI_GetCryptoProviderHandle);
    auto providerId = HUB_FUNCTION(hub_, CPDAPI_GetProviderId);
    auto init = HUB_FUNCTION(hub_, CPDAPI_InitCryptoProviderByName);
    int wrong = 0;
    while (!done) {
      std::int32_t initialized = 0;
      // The provider that is initialized by the same name below must already be reported as
      // initialized.
      wrong += supported("SignalComMessageAndSSLPro", &initialized) != 1 || initialized != 1;
      wrong += handle(11, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0) != provider_;
      // The sign-only provider's id must stay the same while the workers run.
      wrong += providerId("FakeSignOnly", nullptr, 0, nullptr, nullptr, nullptr, 0) != 31;
      // Initializing an already initialized provider by its name must return the existing handle.
      // The final check confirms that its CPAPI_InitializeLib ran only once.
      wrong += init("SignalComMessageAndSSLPro", 9, 1, 1, nullptr, 2, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                    nullptr, nullptr, 0) != provider_;
    }
    return wrong;
  }

  CpdProviderHandle provider_ = nullptr;
};

TEST_F(Concurrency, OperationsAndLookupsRunSideBySide) {
  std::atomic<bool> done{false};
  // One slot per worker plus a last slot for the lookup thread. Each slot is written only by its
  // own thread and read after the joins.
  std::vector<int> wrong(kWorkers + 1, 0);
  std::thread lookups([&] { wrong[kWorkers] = LookUp(done); });
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) workers.emplace_back([&, w] { wrong[w] = Work(w); });
  for (std::thread& worker : workers) worker.join();
  // Set only after every worker has joined, so the lookups overlap the whole of the work.
  done = true;
  lookups.join();
  for (int w = 0; w <= kWorkers; ++w) EXPECT_EQ(wrong[w], 0) << "thread " << w;
  EXPECT_EQ(FakeProbe(FakeModule("fake_provider.dll")).CallCount("CPAPI_InitializeLib"), 1);
}

}  // namespace
}  // namespace hubtest
