// Loading providers from the dispatcher settings file: which lines register
// what, which modules are accepted, and the messages of what failed, in both
// languages. Every case runs in a dispatcher of its own.
#include <filesystem>
#include <string>

#include "compat/text1251.h"
#include "dispatcher_fixture.h"

namespace hubtest {
namespace {

// The module registered as provider id 11 under the name SignalComMessageAndSSLPro.
const std::string kBridge = FakeModule("fake_provider.dll");

// A dispatcher loaded for one case and initialized from the settings; err holds
// the last loading message.
struct LoadedHub {
  // Each LoadedHub loads its own dispatcher library, so registrations and messages never leak
  // between cases. The settings are written before initialization reads them. result keeps the
  // return of CPDAPI_InitializeLib. The library defaults to CIPHERHUB_MODULE; the legacy test
  // passes a copy placed in another folder.
  LoadedHub(const std::string& settingsPath, const std::string& settings, Language language = kEnglish,
            const std::string& library = CIPHERHUB_MODULE)
      : hub(library) {
    testsupport::WriteBytes(settingsPath, settings);
    result = HUB_FUNCTION(hub, CPDAPI_InitializeLib)(language.primary, language.sub, language.resourceSub, nullptr,
                                                     kInitModeWithSettingsFile, nullptr, nullptr,
                                                     settingsPath.c_str(), nullptr, 0, nullptr, nullptr, err.text,
                                                     err.size());
  }

  CpdProviderHandle Handle(std::uint32_t providerId) {
    // Returns null when no provider with the id is registered.
    return HUB_FUNCTION(hub, CPDAPI_GetCryptoProviderHandle)(providerId, nullptr, nullptr, 0, nullptr, nullptr,
                                                             nullptr, 0);
  }

  // The provider registered under a section, found through a client's choice naming it.
  std::string ProviderOfSection(const std::string& clientFile, const std::string& section) {
    // The section is written as the client's sign provider, so the returned name is the provider
    // registered under that section.
    testsupport::WriteBytes(clientFile, "[CryptoProvidersSettings]\nSignCryptoProvider=" + section + "\n");
    // Preset to "unchanged"; tests that expect an empty string show the call clears the buffer
    // when the section is not registered.
    char name[64] = "unchanged";
    HUB_FUNCTION(hub, CPDAPI_GetCryptoProviderName)(clientFile.c_str(), name, sizeof name, 0, 0);
    return name;
  }

  HubLibrary hub;
  ErrorText err;
  std::int32_t result = 0;
};

// Has no dispatcher of its own; each test builds one or more LoadedHub over settingsPath_.
class RegistryLoading : public testing::Test {
 protected:
  testsupport::TempDir dir_;
  const std::string settingsPath_ = dir_.File("tavocrypto.ini");
};

TEST_F(RegistryLoading, LoadingMessagesNameWhatFailedInTheCurrentLanguage) {
  const std::string absent = dir_.File("absent.dll");
  const std::string notAModule = dir_.File("notes.dll");
  testsupport::WriteBytes(notAModule, "not a module");
  const std::string version2 = FakeModule("fake_version2.dll");
  const std::string mode4 = FakeModule("fake_mode4.dll");
  struct Case {
    ProviderSection provider;
    std::string english;
    std::string russianUtf8;
  };
  // Each case lists a single failing provider. The English loop checks that initialization still
  // returns 1. The Russian texts are written in UTF-8 here and converted to Windows-1251, which is
  // what the dispatcher writes. Both are compared as they stand, trailing spaces included.
  const Case cases[] = {
      {{"NoModule", "", ""},
       "Wrong parameters in INI-file \"" + settingsPath_ + "\". Is absent parameter \"Module\" in section [NoModule]",
       "Неправильные параметры в ini-файле \"" + settingsPath_ +
           "\". Отсутствует параметр \"Module\" в секции [NoModule]"},
      {{"Absent", absent, ""},
       "Crypto-provider \"" + absent + "\" was not found. Re-adding with the correct file path will fix problem.",
       "Крипто-провайдер \"" + absent +
           "\" не найден. Повторное добавление с установкой правильного пути к файлу исправит проблему."},
      {{"Notes", notAModule, ""},
       "Can't load crypto-provider module \"" + notAModule + "\". Error code 8",
       "Не удалось загрузить модуль крипто-провайдера \"" + notAModule + "\". Код ошибки 8 "},
      {{"Version2", version2, ""},
       "Module \"" + version2 + "\": protocol version 2 not supported, current protocol version 1",
       "Модуль \"" + version2 + "\": версия протокола 2 не поддерживается, текущая версия протокола 1 "},
      {{"Mode4", mode4, ""},
       "Module \"" + mode4 + "\": wrong crypto-providers usage mode 4",
       "Модуль \"" + mode4 + "\": неправильный usage mode крипто-провайдера"},
  };
  for (const Case& c : cases) {
    LoadedHub english(settingsPath_, SettingsText({c.provider}), kEnglish);
    EXPECT_EQ(english.result, 1);
    EXPECT_EQ(english.err.str(), c.english);
  }
  for (const Case& c : cases) {
    LoadedHub russian(settingsPath_, SettingsText({c.provider}), kRussian);
    EXPECT_EQ(russian.err.str(), compat::Utf8ToCp1251(c.russianUtf8)) << c.provider.section;
  }
}

TEST_F(RegistryLoading, LaterMessagesOverwriteEarlierOnesAndOtherProvidersStillLoad) {
  // Three providers load in order. The missing-module message is overwritten by the mode-4 one, so
  // only the last failure remains. Bridge between them still registers as id 11.
  LoadedHub loaded(settingsPath_, SettingsText({{"NoModule", "", ""},
                                                {"Bridge", kBridge, ""},
                                                {"Mode4", FakeModule("fake_mode4.dll"), ""}}));
  EXPECT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.err.str(), "Module \"" + FakeModule("fake_mode4.dll") + "\": wrong crypto-providers usage mode 4");
  EXPECT_NE(loaded.Handle(11), nullptr);
}

TEST_F(RegistryLoading, AcceptsOnlyModulesThatKeepTheContract) {
  struct Case {
    const char* file;
    std::uint32_t id;
    bool accepted;
    bool silent;
  };
  // Accepted modules register under their id and stay loaded. Rejections for protocol version 2
  // and usage mode 4 leave a message. Those for a null name or a missing required function are
  // silent. The five modules sharing id 44 never meet, because each case has its own dispatcher.
  const Case cases[] = {
      {"fake_sign_only.dll", 31, true, true},  // protocol version 0, sign only
      {"fake_minimal.dll", 32, true, true},    // none of the optional functions
      {"fake_version2.dll", 41, false, false},
      {"fake_mode4.dll", 42, false, false},
      {"fake_null_name.dll", 43, false, true},
      {"fake_without_get_provider_id.dll", 44, false, true},
      {"fake_without_get_provider_usage_mode.dll", 44, false, true},
      {"fake_without_get_provider_name.dll", 44, false, true},
      {"fake_without_get_provider_version.dll", 44, false, true},
      {"fake_without_set_provider_param.dll", 44, false, true},
  };
  for (const Case& c : cases) {
    const std::string module = FakeModule(c.file);
    LoadedHub loaded(settingsPath_, SettingsText({{"Provider", module, ""}}));
    EXPECT_EQ(loaded.Handle(c.id) != nullptr, c.accepted) << c.file;
    EXPECT_EQ(loaded.err.str().empty(), c.silent) << c.file << ": " << loaded.err.str();
    // A rejected module is unloaded again.
    EXPECT_EQ(IsModuleLoaded(module), c.accepted) << c.file;
  }
}

TEST_F(RegistryLoading, OnlyEnabledLinesOfTheProviderListRegister) {
  // Off=0 is disabled. Lines starting with ;, #, ' or / are skipped, and NoValue has no "=".
  // "Bridge = 1" registers despite the spaces around "=".
  const std::string settings =
      "[CryptoProviders]\n"
      "Off=0\n"
      ";Semicolon=1\n"
      "#Hash=1\n"
      "'Quote=1\n"
      "/Slash=1\n"
      "NoValue\n"
      "Bridge = 1\n";
  std::string sections;
  for (const char* section : {"Off", "Semicolon", "Hash", "Quote", "Slash", "NoValue", "Bridge"}) {
    // Every section has a Module line, so only the [CryptoProviders] list decides what registers.
    sections += std::string("[") + section + "]\nModule=" + kBridge + "\n";
  }
  LoadedHub loaded(settingsPath_, settings + sections);
  const std::string client = dir_.File("client.ini");
  for (const char* section : {"Off", "Semicolon", "Hash", "Quote", "Slash", "NoValue"}) {
    EXPECT_EQ(loaded.ProviderOfSection(client, section), "") << section;
  }
  EXPECT_EQ(loaded.ProviderOfSection(client, "Bridge"), "SignalComMessageAndSSLPro");
  // Skipped lines produce no loading message.
  EXPECT_EQ(loaded.err.str(), "");
}

TEST_F(RegistryLoading, RelativePathsStartAtTheCurrentDirectory) {
  std::filesystem::create_directory(dir_.path() / "lib");
  std::filesystem::copy_file(kBridge, dir_.path() / "lib" / "bridge.dll");
  // The buffers are 64 zero bytes, so c_str stops at the terminator the call writes.
  std::string modulePath(64, '\0'), settingsFile(64, '\0');
  {
    // Info is read while the working directory is the temporary folder. The paths below are
    // already absolute, so they stay valid after the directory and the dispatcher are gone.
    CurrentDirectory inDir(dir_.path().string());
    // Backslash separators come back as dir_.File paths. "conf\\..\\bridge.ini" reduces to
    // bridge.ini even though no conf folder exists.
    LoadedHub loaded(settingsPath_, SettingsText({{"Bridge", "lib\\bridge.dll", "conf\\..\\bridge.ini"}}));
    ASSERT_EQ(loaded.err.str(), "");
    ASSERT_EQ(HUB_FUNCTION(loaded.hub, CPDAPI_GetCryptoProviderInfo)(
                  "SignalComMessageAndSSLPro", settingsFile.data(), 64, modulePath.data(), 64, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, 0),
              1);
  }
  EXPECT_STREQ(modulePath.c_str(), dir_.File("lib/bridge.dll").c_str());
  EXPECT_STREQ(settingsFile.c_str(), dir_.File("bridge.ini").c_str());
}

TEST_F(RegistryLoading, TheLegacyProviderBesideTheDispatcherIsRegisteredUnlessListed) {
  // A dispatcher of its own folder, with the legacy module beside it.
  const std::string library = dir_.File("CipherHub.dll");
  const std::string legacy = dir_.File("Ferrit32_Pr.DLL");
  std::filesystem::copy_file(CIPHERHUB_MODULE, library);
  std::filesystem::copy_file(FakeModule("Ferrit32_Pr.DLL"), legacy);
  const std::string client = dir_.File("client.ini");
  {
    LoadedHub loaded(settingsPath_, SettingsText({{"Bridge", kBridge, ""}}), kEnglish, library);
    // Without being listed, the legacy module is registered under the section name Ferrit32 and
    // loaded.
    EXPECT_EQ(loaded.ProviderOfSection(client, "Ferrit32"), "Ferrit32");
    EXPECT_TRUE(IsModuleLoaded(legacy));
  }
  {
    // Listed under a section of its own: not registered a second time.
    LoadedHub loaded(settingsPath_, SettingsText({{"OldOne", legacy, ""}}), kEnglish, library);
    EXPECT_EQ(loaded.ProviderOfSection(client, "OldOne"), "Ferrit32");
    // Once listed as OldOne, the module is not also registered under Ferrit32.
    EXPECT_EQ(loaded.ProviderOfSection(client, "Ferrit32"), "");
  }
}

TEST_F(RegistryLoading, ASecondInitializationChangesNothing) {
  const std::string other = dir_.File("other.ini");
  testsupport::WriteBytes(other, SettingsText({{"SignOnly", FakeModule("fake_sign_only.dll"), ""}},
                                              "[CryptoProvidersSettings]\nDefaultSignCryptoProvider=SignOnly\n"));
  LoadedHub loaded(settingsPath_, SettingsText({{"Bridge", kBridge, ""}},
                                               "[CryptoProvidersSettings]\nDefaultSignCryptoProvider=Bridge\n"));
  // A second initialization on a live dispatcher returns 1 but reads nothing from the other file.
  // FakeSignOnly (id 31) stays unregistered, and the sign default stays Bridge's provider.
  EXPECT_EQ(HUB_FUNCTION(loaded.hub, CPDAPI_InitializeLib)(0x19, 1, 1, nullptr, kInitModeWithSettingsFile, nullptr,
                                                           nullptr, other.c_str(), nullptr, 0, nullptr, nullptr,
                                                           nullptr, 0),
            1);
  EXPECT_EQ(loaded.Handle(31), nullptr);
  char name[64];
  EXPECT_STREQ(HUB_FUNCTION(loaded.hub, CPDAPI_GetDefaultSignCryptoProvider)(name, sizeof name),
               "SignalComMessageAndSSLPro");
}

// Adds nothing to DispatcherTest; its tests call InitializeWith themselves.
class InitializationMode : public DispatcherTest {};

TEST_F(InitializationMode, Mode2RequiresASettingsFile) {
  struct Case {
    const char* settingsFile;
    const char* shown;
  };
  // Blank, empty and null names all fail with 0. The blank name is echoed as given, and null is
  // shown as empty.
  for (const Case& c : {Case{"   ", "   "}, Case{"", ""}, Case{nullptr, ""}}) {
    EXPECT_EQ(InitializeWith(c.settingsFile, kInitModeWithSettingsFile), 0);
    EXPECT_EQ(err_.str(), std::string("Wrong INI-file name was set: \"") + c.shown + "\", initialization failed.");
  }
}

TEST_F(InitializationMode, Mode1AcceptsNoSettingsFile) {
  // Mode 1 needs no settings file. It succeeds silently and registers nothing, so id 11 is
  // unknown.
  EXPECT_EQ(InitializeWith("", 1), 1);
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(ProviderHandle(11), nullptr);
}

}  // namespace
}  // namespace hubtest
