// The search for a certificate's private key on a key carrier, with the
// carrier's password typed into the prompt (the scripted dialog host plays the
// user) and remembered for the process.
#include "bridge_fixture.h"
#include "compat/text1251.h"
#include "key_carriers.h"
#include "mespro.h"
#include "test_certificates.h"

namespace bridgetest {
namespace {

// These are the results CPAPI_CheckPrivateKeysToCertCorrespondence gives in the tests below.
// kNoKey covers a missing key, a cancelled prompt, a wrong password and an unanswered prompt.
// kNoCarrier is the result for an empty or null carrier.
constexpr std::uint32_t kKeyFound = 0;
constexpr std::uint32_t kNoKey = 1;
constexpr std::uint32_t kNoCarrier = 0xFFFFFFFF;

// This scripted answer is the action "ok" followed by the password text.
const std::string kTypePassword = std::string("ok ") + kCarrierPassword;

class KeySearchTest : public BridgeTest {
 protected:
  // Each test makes its own fresh carrier in its temporary directory before the module starts.
  void SetUp() override {
    key_ = MakeCarrierWithKey(dir_.path(), "carrier");
    Start();
  }

  // keys defaults to an empty string, and the one-argument overload below always searches the
  // fixture's carrier.
  std::uint32_t Correspond(const std::string& certificate, const char* carrier, const char* keys = "") {
    return BRIDGE_FUNCTION(*this, CPAPI_CheckPrivateKeysToCertCorrespondence)(certificate.c_str(), carrier, keys);
  }
  std::uint32_t Correspond(const std::string& certificate) { return Correspond(certificate, key_.carrier.c_str()); }

  std::int32_t HavePassword(const std::string& carrier) {
    return BRIDGE_FUNCTION(*this, CPAPI_PSEHavePassword)(carrier.c_str());
  }

  // The action the user took at each carrier password prompt shown so far.
  std::vector<std::string> PromptActions() const {
    std::vector<std::string> actions;
    for (const std::vector<std::string>& shown : dialogs_.Shown()) {
      EXPECT_EQ(shown.size(), 7u);
      if (shown.size() < 7) continue;
      EXPECT_EQ(shown[1], "SignalComMessagePro");
      EXPECT_EQ(shown[2], "Enter password for key container");
      EXPECT_EQ(shown[4], "password");
      actions.push_back(shown[5]);
    }
    return actions;
  }

  CarrierKey key_;
};

TEST_F(KeySearchTest, KeyOfTheCertificateIsFoundWithThePasswordAskedOnce) {
  dialogs_.Queue({kTypePassword});

  EXPECT_EQ(Correspond(key_.certificate), kKeyFound);
  EXPECT_EQ(PromptActions(), std::vector<std::string>{"ok"});
  // A trailing slash, a trailing backslash or a CP1251 upper-case form of the path all count as
  // the same carrier whose password is remembered.
  for (const std::string& samePath :
       {key_.carrier, key_.carrier + "/", key_.carrier + "\\", compat::ToUpperCp1251(key_.carrier)}) {
    EXPECT_EQ(HavePassword(samePath), 1) << samePath;
  }
  EXPECT_EQ(HavePassword(dir_.File("other")), 0);

  // The remembered password answers every later search, whichever way the keys are named.
  const std::string keys = key_.carrier + "/keys";
  // Neither search adds a prompt, so PromptActions still reads {"ok"}.
  EXPECT_EQ(Correspond(key_.certificate), kKeyFound);
  EXPECT_EQ(Correspond(key_.certificate, key_.carrier.c_str(), keys.c_str()), kKeyFound);
  EXPECT_EQ(PromptActions(), std::vector<std::string>{"ok"});
}

TEST_F(KeySearchTest, AnotherCertificateHasNoKeyAndThePasswordIsForgotten) {
  dialogs_.Queue({kTypePassword});

  // The prompt is answered, but the key of this certificate is not on the carrier, and the
  // password is not kept.
  EXPECT_EQ(Correspond(Gost512Certificate().file), kNoKey);
  EXPECT_EQ(PromptActions(), std::vector<std::string>{"ok"});
  EXPECT_EQ(HavePassword(key_.carrier), 0);
}

TEST_F(KeySearchTest, WithoutACarrierThereIsNothingToSearch) {
  // An empty or null carrier returns kNoCarrier before any dialog is shown.
  EXPECT_EQ(Correspond(key_.certificate, ""), kNoCarrier);
  EXPECT_EQ(Correspond(key_.certificate, nullptr), kNoCarrier);
  EXPECT_TRUE(dialogs_.Shown().empty());
}

TEST_F(KeySearchTest, ACarrierWithoutKeysHasNoneForTheCertificate) {
  // The queued password is offered, but an empty carrier yields kNoKey and leaves no remembered
  // password.
  const std::string empty = MakeEmptyCarrier(dir_.path(), "empty");
  dialogs_.Queue({kTypePassword});
  EXPECT_EQ(Correspond(key_.certificate, empty.c_str()), kNoKey);
  EXPECT_EQ(HavePassword(empty), 0);
}

TEST_F(KeySearchTest, ACancelledPromptFailsTheSearchAndTheNextSearchAsksAgain) {
  // The first search takes "cancel" and the second takes the password, in that order.
  dialogs_.Queue({"cancel", kTypePassword});

  EXPECT_EQ(Correspond(key_.certificate), kNoKey);
  EXPECT_EQ(HavePassword(key_.carrier), 0);
  EXPECT_EQ(Correspond(key_.certificate), kKeyFound);
  EXPECT_EQ(PromptActions(), (std::vector<std::string>{"cancel", "ok"}));
  EXPECT_EQ(HavePassword(key_.carrier), 1);
}

TEST_F(KeySearchTest, AWrongPasswordFailsTheSearchAndIsForgotten) {
  dialogs_.Queue({"ok wrong password", kTypePassword});

  EXPECT_EQ(Correspond(key_.certificate), kNoKey);
  EXPECT_EQ(HavePassword(key_.carrier), 0);
  EXPECT_EQ(Correspond(key_.certificate), kKeyFound);
  EXPECT_EQ(PromptActions(), (std::vector<std::string>{"ok", "ok"}));
}

TEST_F(KeySearchTest, NobodyToAnswerThePromptFailsTheSearchWithoutWaiting) {
  // With nothing queued, the dialog host records the action "none" and the search returns kNoKey.
  EXPECT_EQ(Correspond(key_.certificate), kNoKey);
  EXPECT_EQ(PromptActions(), std::vector<std::string>{"none"});
}

TEST_F(KeySearchTest, ThePromptSpeaksTheCallersLanguage) {
  // The module is restarted with the Russian language so that the prompt text changes.
  Stop();
  Start(kRussian);
  dialogs_.Queue({kTypePassword});
  EXPECT_EQ(Correspond(key_.certificate), kKeyFound);
  const auto shown = dialogs_.Shown();
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].size(), 7u);
  EXPECT_EQ(shown[0][1], "SignalComMessagePro");
  EXPECT_EQ(shown[0][2], "Введите пароль для ключевого контейнера");
}

// Message-PRO stays loaded in a process whose other parts use it too; the
// prompts the module gave it must not outlive the module.
TEST_F(KeySearchTest, AnUnloadedModuleLeavesNoPromptsInMessagePro) {
  dialogs_.Queue({kTypePassword});
  ASSERT_EQ(Correspond(key_.certificate), kKeyFound);
  Stop();
  // From here on Message-PRO is used directly, with the module gone.
  ASSERT_FALSE(hubtest::IsModuleLoaded(CRYPTBRIDGE_MODULE));

  const std::string garbage = dir_.File("garbage.cer");
  testsupport::WriteBytes(garbage, "no certificate");
  ASSERT_EQ(PKCS7Init(nullptr, 0), 0);
  // The test expects code 166 for a file that is not a certificate, with no dialog shown.
  EXPECT_EQ(AddCertificate(garbage.c_str()), 166) << "no certificate error box to show";
  // The carrier's password is not remembered here, and the test expects 169 as the last error
  // without a prompt.
  EXPECT_EQ(CertAndPSEPrivateKeyMatch(key_.certificate.c_str(), key_.carrier.c_str(), nullptr), 0);
  EXPECT_EQ(GetMessageProLastError(), 169) << "no password prompt to ask";
  EXPECT_EQ(PKCS7Final(), 0);
  // Only the single prompt from before the unload is on record.
  EXPECT_EQ(PromptActions(), std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace bridgetest
