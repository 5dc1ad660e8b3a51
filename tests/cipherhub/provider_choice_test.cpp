// The providers chosen in settings files, the dispatcher's defaults, the
// migration of the older SSL provider's cipher settings, and the provider list.
#include <string>

#include "compat/profile.h"
#include "dispatcher_fixture.h"
#include "scripted_dialogs.h"

namespace hubtest {
namespace {

// Module paths of the three fake providers these tests register.
const std::string kBridge = FakeModule("fake_provider.dll");
const std::string kOldSsl = FakeModule("fake_old_ssl.dll");
const std::string kSignOnly = FakeModule("fake_sign_only.dll");

class ProviderChoice : public DispatcherTest {
 protected:
  void SetUp() override {
    // The client file picks SignOnly for signing and the unregistered section Missing for ciphers.
    // The dispatcher file defaults signing to "signonly" in lower case and ciphers to Bridge.
    testsupport::WriteBytes(clientFile_,
                            "[CryptoProvidersSettings]\nSignCryptoProvider=SignOnly\nCipherCryptoProvider=Missing\n");
    ASSERT_EQ(Initialize(SettingsText({{"Bridge", kBridge, ""}, {"SignOnly", kSignOnly, ""}},
                                      "[CryptoProvidersSettings]\n"
                                      "DefaultSignCryptoProvider=signonly\n"
                                      "DefaultCipherCryptoProvider=Bridge\n")),
              1);
  }

  // Reads a key of CryptoProvidersSettings from the file; "" when the key is absent.
  std::string ReadChoice(const std::string& file, const char* key) {
    return compat::GetPrivateProfileString("CryptoProvidersSettings", key, "", file);
  }

  const std::string clientFile_ = dir_.File("client.ini");
};

TEST_F(ProviderChoice, ReadsTheChosenProviderFromTheKeyAndFileOfItsKind) {
  struct Case {
    std::int32_t cipher, useDefault;
    const char* expected;
    std::int32_t result;
  };
  // cipher chooses the cipher key over the sign key, and useDefault chooses the dispatcher file's
  // Default... key over the client file. What is written is the provider's name, not the
  // section's: SignOnly gives FakeSignOnly and Bridge gives SignalComMessageAndSSLPro. The
  // unregistered Missing yields an empty name with the same result 63.
  const Case cases[] = {
      {0, 0, "FakeSignOnly", 63},               // client file, SignCryptoProvider
      {1, 0, "", 63},                           // a section that is not registered
      {0, 1, "FakeSignOnly", 63},               // dispatcher file, DefaultSignCryptoProvider
      {1, 1, "SignalComMessageAndSSLPro", 63},  // dispatcher file, DefaultCipherCryptoProvider
  };
  for (const Case& c : cases) {
    char name[64] = "stale";
    EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetCryptoProviderName)(clientFile_.c_str(), name, sizeof name, c.cipher,
                                                               c.useDefault),
              c.result)
        << c.cipher << c.useDefault;
    EXPECT_STREQ(name, c.expected) << c.cipher << c.useDefault;
  }
  char name[64] = "stale";
  // A client file that does not exist gives 0 and empties the name.
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetCryptoProviderName)(dir_.File("none.ini").c_str(), name, sizeof name, 0, 0),
            0);
  EXPECT_STREQ(name, "");
}

TEST_F(ProviderChoice, WritesTheChoiceUnderTheKeyOfItsKind) {
  auto set = HUB_FUNCTION(hub_, CPDAPI_SetCryptoProviderName);
  // Writes into the client file under CipherCryptoProvider, the key for cipher 1 and useDefault 0.
  EXPECT_EQ(set(clientFile_.c_str(), "Bridge", 1, 0), 1);
  EXPECT_EQ(ReadChoice(clientFile_, "CipherCryptoProvider"), "Bridge");
  // With a null file and useDefault 1, the dispatcher settings file is written, and the client
  // file's sign choice stays as it was.
  EXPECT_EQ(set(nullptr, "Bridge", 0, 1), 1);
  EXPECT_EQ(ReadChoice(settingsPath_, "DefaultSignCryptoProvider"), "Bridge");
  EXPECT_EQ(ReadChoice(clientFile_, "SignCryptoProvider"), "SignOnly");
  EXPECT_EQ(set(nullptr, "Bridge", 0, 0), 0);  // no file to write
}

TEST_F(ProviderChoice, DefaultProvidersAreTheNamesOfTheDefaultSections) {
  // An 8-byte buffer takes seven characters and the terminator, while the returned pointer gives
  // the full name.
  char name[8];
  const char* own = HUB_FUNCTION(hub_, CPDAPI_GetDefaultSignCryptoProvider)(name, sizeof name);
  EXPECT_STREQ(own, "FakeSignOnly");
  EXPECT_STREQ(name, "FakeSig");  // cut to the buffer
  // A null buffer of size 0 still gets the name through the returned pointer.
  EXPECT_STREQ(HUB_FUNCTION(hub_, CPDAPI_GetDefaultCipherCryptoProvider)(nullptr, 0), "SignalComMessageAndSSLPro");
}

TEST_F(ProviderChoice, WhenNobodyAnswersTheProviderListNoProviderIsSelected) {
  // With nothing queued, every dialog the dispatcher opens ends with result 0.
  testsupport::ScriptedDialogs dialogs;  // nothing queued
  char name[64] = "Bridge";
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_SelectSignCryptoProvider)(nullptr, clientFile_.c_str(), name, sizeof name, 1),
            0);
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_SelectCipherCryptoProvider)(nullptr, clientFile_.c_str(), name, sizeof name, 1),
            0);
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_ConfigCryptoProviders)(nullptr, name, sizeof name, 3), 0);
  EXPECT_STREQ(name, "Bridge");
  EXPECT_EQ(ReadChoice(clientFile_, "SignCryptoProvider"), "SignOnly");
  EXPECT_EQ(ReadChoice(settingsPath_, "DefaultSignCryptoProvider"), "signonly");
  const auto shown = dialogs.Transcript();
  // One list is shown for each of the three calls, each one "dialog 1000" ending with 0. Neither
  // file nor the name buffer changes.
  ASSERT_EQ(shown.size(), 3u);
  for (const testsupport::ShownDialog& list : shown) {
    EXPECT_EQ(list.kind, "dialog 1000");
    EXPECT_EQ(list.result, "0");
  }
}

class CipherSettingsMigration : public DispatcherTest {
 protected:
  std::string Settings() {
    // OldSection is both the older SSL provider and the cipher choice, so initialization has
    // settings to migrate.
    return SettingsText({{"OldSection", kOldSsl, oldIni_}, {"NewSection", kBridge, newIni_}},
                        "[CryptoProvidersSettings]\nCipherCryptoProvider=OldSection\n");
  }

  const std::string oldIni_ = dir_.File("old.ini");
  const std::string newIni_ = dir_.File("new.ini");
};

TEST_F(CipherSettingsMigration, MovesTheOlderProvidersCipherSettingsToTheNewer) {
  testsupport::WriteBytes(oldIni_, "[SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS]\nCipher=RUS-GAMMAR\nKeyDir=/keys\n");
  testsupport::WriteBytes(newIni_, "[other]\nx=1\n");
  ASSERT_EQ(Initialize(Settings()), 1);
  // The older provider's cipher section is copied into the newer provider's file, and the cipher
  // choice moves to NewSection.
  EXPECT_EQ(compat::GetPrivateProfileSection("SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS", newIni_),
            (std::vector<std::string>{"Cipher=RUS-GAMMAR", "KeyDir=/keys"}));
  EXPECT_EQ(compat::GetPrivateProfileString("CryptoProvidersSettings", "CipherCryptoProvider", "", settingsPath_),
            "NewSection");
}

TEST_F(CipherSettingsMigration, LeavesANewerProviderWithCipherSettingsAlone) {
  testsupport::WriteBytes(oldIni_, "[SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS]\nCipher=RUS-GAMMAR\n");
  const std::string newSettings = "[SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS]\nCipher=GOST\n";
  testsupport::WriteBytes(newIni_, newSettings);
  ASSERT_EQ(Initialize(Settings()), 1);
  // When the newer file already holds the section, neither that file nor the cipher choice
  // changes.
  EXPECT_EQ(testsupport::ReadBytes(newIni_), newSettings);
  EXPECT_EQ(compat::GetPrivateProfileString("CryptoProvidersSettings", "CipherCryptoProvider", "", settingsPath_),
            "OldSection");
}

}  // namespace
}  // namespace hubtest
