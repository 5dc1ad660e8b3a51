// Adding a provider in the management dialog: the module checked when it is
// chosen, the section and settings file, and what "Add" writes to the
// dispatcher settings file and the registry. Every test runs in English and in Russian.
#include <sys/stat.h>

#include <filesystem>

#include "compat/profile.h"
#include "environment_setting.h"
#include "management_fixture.h"

namespace hubtest {
namespace {

using testsupport::ShownDialog;

// Paths to fake provider modules. In the results below, kSignOnly loads as FakeSignOnly and
// kMinimal as FakeMinimal.
const std::string kBridge = FakeModule("fake_provider.dll");
const std::string kSignOnly = FakeModule("fake_sign_only.dll");
const std::string kMinimal = FakeModule("fake_minimal.dll");
const std::string kOldSsl = FakeModule("fake_old_ssl.dll");

// The caption of the boxes that refuse an addition. Unlike the add dialog's caption, which is
// checked through Text(), it is the same in both languages.
const std::string kRefusedCaption = "Add new crypto-provider";

// Each test starts the hub with the text from InitialSettings() and keeps it in settings_, so the
// file's bytes can be compared with it afterwards. Subclasses override InitialSettings to start
// from another file.
class AddProvider : public ManagementTest {
 protected:
  void SetUp() override {
    settings_ = InitialSettings();
    Start(settings_);
  }
  virtual std::string InitialSettings() const { return SettingsText({{"Bridge", kBridge, ""}}); }

  // The actions that choose the module in the add dialog.
  static std::string Choose(const std::string& path) { return "choose " + path; }

  // The file that the add dialog writes for a provider added to the settings file.
  std::string SettingsWith(const std::string& before, const std::string& section, const std::string& module,
                           const std::string& iniFile) const {
    // before must contain a blank line. The new "section=1" goes just before it, ending the block
    // above: "...Bridge=1\n\n[Bridge]..." becomes "...Bridge=1\nSigning=1\n\n[Bridge]...". The new
    // section is appended at the end of the file.
    std::string text = before;
    text.insert(text.find("\n\n") + 1, section + "=1\n");
    return text + "[" + section + "]\nModule=" + module + "\nIniFile=" + iniFile + "\n";
  }

  std::string settings_;
};

TEST_P(AddProvider, AnAddedProviderIsRegisteredAndWrittenToTheSettingsFile) {
  const std::string iniFile = dir_.File("sign only.ini");
  // ShowList's result and chosen_ report how the list dialog ended: 1 with a provider chosen here,
  // 0 in the tests that end by closing it.
  EXPECT_EQ(ShowList({"click 1003", "click 1011", Choose(kSignOnly), "type 1009 Signing", "click 1013",
                      Choose(iniFile), "click 1", "select 1002 1", "click 1"}),
            1);
  EXPECT_EQ(chosen_, "FakeSignOnly");  // listed at once
  // Each registered entry reads "section [provider name]", and the new one follows the entry the
  // file started with.
  EXPECT_EQ(Registered(), (std::vector<std::string>{"Bridge [SignalComMessageAndSSLPro]", "Signing [FakeSignOnly]"}));
  const ProviderRecord added = RecordOf("FakeSignOnly");
  EXPECT_STREQ(added.modulePath, kSignOnly.c_str());
  EXPECT_STREQ(added.settingsFile, iniFile.c_str());
  EXPECT_EQ(SettingsBytes(), SettingsWith(settings_, "Signing", kSignOnly, iniFile));
  // Clients can use it at once.
  EXPECT_NE(HUB_FUNCTION(hub_, CPDAPI_InitCryptoProviderByName)("FakeSignOnly", 9, 1, 1, nullptr, 2, nullptr, nullptr,
                                                                nullptr, nullptr, 0, nullptr, nullptr, err_.text,
                                                                err_.size()),
            nullptr);

  // The two file pickers come first in the transcript. Their titles and filters are the same in
  // both languages; only the add dialog's caption and buttons change with the language.
  const std::vector<ShownDialog> shown = Shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], (ShownDialog{"open-file", "Select DLL module for crypto provider ", "",
                                   "*.dll - файлы динамически загружаемых библиотек|*.dll", "1", "choose", kSignOnly}));
  EXPECT_EQ(shown[1], (ShownDialog{"open-file", "Select settings file name for crypto-provider", "",
                                   "*.ini - файлы настроек|*.ini", "1", "choose", iniFile}));
  EXPECT_EQ(shown[2].kind, "dialog 1001");
  EXPECT_EQ(shown[2].caption, Text("Add new crypto provider", "Добавление крипто-провайдера"));
  EXPECT_EQ(shown[2].buttons, Text("... | ... | &Add | &Cancel", "... | ... | &Добавить | &Отмена"));
  EXPECT_EQ(shown[2].result, "1");
}

// The section name is the provider's name unless the user types another.
TEST_P(AddProvider, TheSectionIsNamedAfterTheProvider) {
  // With no section typed, the name comes from the loaded module and IniFile stays empty.
  EXPECT_EQ(ShowList({"click 1003", "click 1011", Choose(kSignOnly), "click 1", "close"}), 0);
  EXPECT_EQ(SettingsBytes(), SettingsWith(settings_, "FakeSignOnly", kSignOnly, ""));
}

TEST_P(AddProvider, SectionNamesAreTrimmedAndCutToThirtyOneCharacters) {
  // The typed name has three spaces before and two after 40 letters. Both the registry and the
  // file are expected to hold 31 letters with no spaces.
  const std::string longName(40, 'S');
  EXPECT_EQ(ShowList({"click 1003", "click 1011", Choose(kSignOnly), "type 1009   " + longName + "  ", "click 1",
                      "close"}),
            0);
  EXPECT_EQ(Registered().back(), std::string(31, 'S') + " [FakeSignOnly]");
  EXPECT_EQ(SettingsBytes(), SettingsWith(settings_, std::string(31, 'S'), kSignOnly, ""));
}

TEST_P(AddProvider, CancellingLeavesNothingBehind) {
  // Both ways out of the add dialog are tried: the cancel click and closing it.
  for (std::string_view cancel : {"click 2", "close"}) {
    EXPECT_EQ(ShowList({"click 1003", "click 1011", Choose(kSignOnly), "type 1009 Signing", cancel, "close"}), 0);
  }
  EXPECT_EQ(Registered().size(), 1u);
  EXPECT_FALSE(IsModuleLoaded(kSignOnly));
  EXPECT_EQ(SettingsBytes(), settings_);
}

// A module that is not a provider is refused when it is chosen, with the reason where the loader has one.
TEST_P(AddProvider, AModuleThatIsNoProviderIsRefusedWhenChosen) {
  const std::string textFile = dir_.File("notes.dll");
  testsupport::WriteBytes(textFile, "not a module");
  // reason is the start of the loader's reason, expected two characters after the fixed message.
  // An empty reason requires no reason text.
  struct Case {
    std::string module;
    std::string reason;
  };
  // A text file named .dll fails to load at all. The version2 and mode4 fakes are refused with a
  // reason naming the module. For fake_without_set_provider_param.dll no reason is required.
  const Case cases[] = {
      {textFile, Text("Can't load crypto-provider module \"", "Не удалось загрузить модуль крипто-провайдера \"") +
                     textFile},
      {FakeModule("fake_version2.dll"), Text("Module \"", "Модуль \"") + FakeModule("fake_version2.dll")},
      {FakeModule("fake_mode4.dll"), Text("Module \"", "Модуль \"") + FakeModule("fake_mode4.dll")},
      {FakeModule("fake_without_set_provider_param.dll"), ""},
  };
  for (const Case& c : cases) {
    // A fresh ScriptedDialogs for each case, so its transcript holds only that case's dialogs.
    testsupport::ScriptedDialogs dialogs;
    // "Add" stays disabled: the click does nothing.
    dialogs.Queue({"click 1003", "click 1011", Choose(c.module), "ok", "type 1009 Name", "click 1", "close", "close"});
    char name[64] = "";
    EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_ConfigCryptoProviders)(nullptr, name, sizeof name, 3), 0);
    const std::vector<ShownDialog> shown = dialogs.Transcript();
    ASSERT_EQ(shown.size(), 4u) << c.module;
    const std::string message =
        "Can't load crypto-provider module. Probably file \"" + c.module + "\" is not crypto-provider module";
    // The English message must start the error box in both languages.
    EXPECT_EQ(shown[1].text.substr(0, message.size()), message);
    EXPECT_EQ(shown[1].text.size() > message.size() ? shown[1].text.substr(message.size() + 2, c.reason.size()) : "",
              c.reason);
    EXPECT_EQ(shown[1].caption, "Attention");
    EXPECT_EQ(shown[1].mode, "error");
    EXPECT_EQ(shown[2].action, "click 1011, type 1009, close");
    EXPECT_FALSE(IsModuleLoaded(c.module)) << c.module;
  }
  EXPECT_EQ(Registered().size(), 1u);
  EXPECT_EQ(SettingsBytes(), settings_);
}

TEST_P(AddProvider, ChoosingAnotherModuleUnloadsTheOneChosenBefore) {
  const std::string record = dir_.File("loads.txt");
  // While the setting is in scope, the fake modules append to this file, so it shows the first
  // choice unloaded before the second is loaded.
  testsupport::EnvironmentSetting recording("FAKE_PROVIDER_LOAD_RECORD", record);
  EXPECT_EQ(ShowList({"click 1003", "click 1011", Choose(kSignOnly), "click 1011", Choose(kMinimal),
                      "type 1009 Cipher", "click 1", "close"}),
            0);
  EXPECT_EQ(testsupport::ReadBytes(record), "loaded FakeSignOnly\nunloaded FakeSignOnly\nloaded FakeMinimal\n");
  EXPECT_EQ(Registered().back(), "Cipher [FakeMinimal]");
}

// A registered provider under a section named like another provider.
class AddProviderBesideLookAlikes : public AddProvider {
 protected:
  // A section named "FakeSignOnly" but pointing at kMinimal, so a section name can collide with a
  // provider name.
  std::string InitialSettings() const override {
    return SettingsText({{"Bridge", kBridge, ""}, {"FakeSignOnly", kMinimal, ""}});
  }
};

// The provider would be taken for one registered already, or would take over its section.
TEST_P(AddProviderBesideLookAlikes, AProviderLikeARegisteredOneIsRefused) {
  struct Case {
    std::string module;
    std::string section;
    std::string message;
  };
  // Three collisions. kBridge has the same provider name as Bridge. kSignOnly's provider name is
  // already a section. "bridge" in lower case matches the Bridge section. Each message describes
  // the entry already registered.
  const Case cases[] = {
      {kBridge, "Another",  // the same provider name
       "Can't add crypto-provider, such provider already exist: name \"SignalComMessageAndSSLPro\",\n description "
       "[Bridge],\n use as cipher and sign crypto provider"},
      {kSignOnly, "Another",  // its provider name is a registered section
       "Can't add crypto-provider, such provider already exist: name \"FakeMinimal\",\n description "
       "[FakeSignOnly],\n use as cipher crypto provider"},
      {kOldSsl, "bridge",  // a registered section
       "Can't add crypto-provider, such provider already exist: name \"SignalComMessageAndSSLPro\",\n description "
       "[Bridge],\n use as cipher and sign crypto provider"},
  };
  for (const Case& c : cases) {
    testsupport::ScriptedDialogs dialogs;
    // After the refusal box, "click 2" cancels the add dialog and the list dialog is closed.
    dialogs.Queue({"click 1003", "click 1011", Choose(c.module), "type 1009 " + c.section, "click 1", "ok",
                   "click 2", "close"});
    char name[64] = "";
    HUB_FUNCTION(hub_, CPDAPI_ConfigCryptoProviders)(nullptr, name, sizeof name, 3);
    const std::vector<ShownDialog> shown = dialogs.Transcript();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1], (ShownDialog{"message-box", kRefusedCaption, c.message, "ok", "error", "ok", "ok"}));
  }
  EXPECT_EQ(Registered().size(), 2u);
  EXPECT_EQ(SettingsBytes(), settings_);
}

TEST_P(AddProvider, ASectionNameTheSettingsFileCannotHoldIsRefused) {
  const std::string unwritable =
      Text("Can't add crypto-provider: the section name can not contain [, ] or = nor begin with #, ', / or ;",
           "Не удалось добавить крипто-провайдер: название секции не может содержать [, ] или = и начинаться с #, ', "
           "/ или ;");
  struct Case {
    const char* section;
    std::string message;
  };
  // A name of spaces only is trimmed to nothing and gets the empty-name message, not the one for
  // characters the file cannot hold.
  const Case cases[] = {
      {"   ", "Can't add crypto-provider: not set crypto provider section name"},
      {"a=b", unwritable}, {"[x]", unwritable}, {"x]", unwritable}, {";x", unwritable}, {"#x", unwritable},
  };
  for (const Case& c : cases) {
    testsupport::ScriptedDialogs dialogs;
    // Enter presses "Add" even while it is disabled; the refused dialog is closed after the box.
    dialogs.Queue({"click 1003", "click 1011", Choose(kSignOnly), std::string("type 1009 ") + c.section, "ok", "ok",
                   "close"});
    char name[64] = "";
    HUB_FUNCTION(hub_, CPDAPI_ConfigCryptoProviders)(nullptr, name, sizeof name, 3);
    const std::vector<ShownDialog> shown = dialogs.Transcript();
    ASSERT_EQ(shown.size(), 4u) << c.section;
    EXPECT_EQ(shown[1], (ShownDialog{"message-box", kRefusedCaption, c.message, "ok", "error", "ok", "ok"}))
        << c.section;
  }
  EXPECT_EQ(Registered().size(), 1u);
  EXPECT_EQ(SettingsBytes(), settings_);
}

TEST_P(AddProvider, AddingWithoutAModuleIsRefused) {
  EXPECT_EQ(ShowList({"click 1003", "type 1009 Name", "ok", "ok", "close"}), 0);
  EXPECT_EQ(Boxes().at(0).text, Text("Can't add crypto-provider: not set crypto provider module",
                                     "Не удалось добавить крипто-провайдер: не выбран модуль крипто-провайдера"));
  EXPECT_EQ(SettingsBytes(), settings_);
}

TEST_P(AddProvider, AReadOnlySettingsFileRefusesTheProviderAndKeepsEveryByte) {
  // Mode 0444 makes the settings file read-only. Refusal must also unload the module and keep the
  // file as it was.
  ASSERT_EQ(chmod(settingsPath_.c_str(), 0444), 0);
  EXPECT_EQ(ShowList({"click 1003", "click 1011", Choose(kSignOnly), "type 1009 New", "click 1", "ok", "click 2",
                      "close"}),
            0);
  EXPECT_EQ(Boxes().at(0),
            (ShownDialog{"message-box", kRefusedCaption,
                         Text("Can't add crypto-provider. Module name \"", "Не удалось добавить крипто-провайдер. Имя модуля \"") +
                             kSignOnly + Text("\",  ini-file \"", "\", ini-файл \"") + settingsPath_ +
                             Text("\", section [New] ", "\", секция [New]"),
                         "ok", "error", "ok", "ok"}));
  EXPECT_EQ(Registered().size(), 1u);
  EXPECT_FALSE(IsModuleLoaded(kSignOnly));
  EXPECT_EQ(SettingsBytes(), settings_);
}

TEST_P(AddProvider, AMissingSettingsFileIsMadeWithTheProvider) {
  // With no file at all, the new one holds only the list section and the new provider.
  std::filesystem::remove(settingsPath_);
  EXPECT_EQ(ShowList({"click 1003", "click 1011", Choose(kSignOnly), "type 1009 New", "click 1", "close"}), 0);
  EXPECT_EQ(SettingsBytes(), "[CryptoProviders]\nNew=1\n[New]\nModule=" + kSignOnly + "\nIniFile=\n");
}

// A settings file with lines the dispatcher cannot make sense of, which are
// another program's business: they stay as they are.
class AddProviderToADamagedFile : public AddProvider {
 protected:
  std::string InitialSettings() const override {
    // A binary prelude, a comment inside the list section, the Bridge section twice, and two
    // trailing bytes with no final newline.
    return prelude_ + "[CryptoProviders]\nBridge=1\n; comment\n[Bridge]\nModule=" + kBridge +
           "\n[Bridge]\nModule=second\n\xff\xfe";
  }

  // kPrelude holds a zero byte, so prelude_ takes an explicit length (sizeof minus the terminating
  // zero) rather than stopping at the first zero.
  static constexpr char kPrelude[] = "\x01\x02 binary\0junk\n[CryptoProviders\nno key here\n";
  const std::string prelude_{kPrelude, sizeof kPrelude - 1};
};

TEST_P(AddProviderToADamagedFile, ItsOtherLinesSurviveAddingAndRemoving) {
  // Adds "New", then removes the first listed provider after confirming, leaving only the new one
  // to choose.
  EXPECT_EQ(ShowList({"click 1003", "click 1011", Choose(kSignOnly), "type 1009 New", "click 1", "select 1002 0",
                      "click 1004", "yes", "select 1002 0", "click 1"}),
            1);
  EXPECT_EQ(chosen_, "FakeSignOnly");  // the only one left
  // The prelude stays untouched. In the list section Bridge=1 is gone, the comment is kept and
  // New=1 follows it. The first Bridge section goes, while the duplicate and the trailing bytes
  // stay, now ended by a newline before the new section.
  EXPECT_EQ(SettingsBytes(), prelude_ + "[CryptoProviders]\n; comment\nNew=1\n[Bridge]\nModule=second\n\xff\xfe\n"
                                        "[New]\nModule=" + kSignOnly + "\nIniFile=\n");
}

TEST_P(AddProvider, PathsLongerThanTheirFieldsAreRefusedNotCut) {
  // Nested 40-character folders until the path reaches 270 characters, past both limits checked
  // below.
  std::filesystem::path deep = dir_.path();
  while (deep.string().size() < 270) deep /= std::string(40, 'd');
  std::filesystem::create_directories(deep);
  const std::string module = (deep / "fake_sign_only.dll").string();
  std::filesystem::copy_file(kSignOnly, module);
  const std::string iniFile = (deep / "settings.ini").string();
  // Each long path is refused with a box and the dialog goes on. The module chosen next is
  // accepted, and with no settings file kept the section gets an empty IniFile.
  EXPECT_EQ(ShowList({"click 1003", "click 1011", Choose(module), "ok", "click 1011", Choose(kSignOnly), "click 1013",
                      Choose(iniFile), "ok", "click 1", "close"}),
            0);
  const std::vector<ShownDialog> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  // The module path may have at most 259 characters, the settings file path one fewer.
  EXPECT_EQ(boxes[0].text, Text("The path \"", "Путь \"") + module +
                               Text("\" is longer than 259 characters and can not be used.",
                                    "\" длиннее 259 символов и не может быть использован."));
  EXPECT_EQ(boxes[1].text, Text("The path \"", "Путь \"") + iniFile +
                               Text("\" is longer than 258 characters and can not be used.",
                                    "\" длиннее 258 символов и не может быть использован."));
  EXPECT_FALSE(IsModuleLoaded(module));
  EXPECT_EQ(SettingsBytes(), SettingsWith(settings_, "FakeSignOnly", kSignOnly, ""));
}

// The older SSL provider, registered with cipher settings and chosen as a client's cipher provider.
class AddProviderBesideOlderSsl : public AddProvider {
 protected:
  void SetUp() override {
    // The old settings file is written before AddProvider::SetUp starts the hub, so it already
    // exists when the old provider is registered.
    testsupport::WriteBytes(oldIni_, "[SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS]\nCipher=RUS-GAMMAR\n");
    AddProvider::SetUp();
  }
  std::string InitialSettings() const override {
    // The extra text names Old as the cipher provider in the settings section.
    return SettingsText({{"Old", kOldSsl, oldIni_}}, "[CryptoProvidersSettings]\nCipherCryptoProvider=Old\n");
  }

  const std::string oldIni_ = dir_.File("old.ini");
};

TEST_P(AddProviderBesideOlderSsl, TheNewerSslProviderTakesOverTheCipherSettings) {
  const std::string newIni = dir_.File("new.ini");
  EXPECT_EQ(ShowList({"click 1003", "click 1011", Choose(kBridge), "type 1009 New", "click 1013", Choose(newIni),
                      "click 1", "close"}),
            0);
  // The chosen settings file receives the old file's cipher section, and the cipher provider
  // setting moves to the new section.
  EXPECT_EQ(compat::GetPrivateProfileSection("SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS", newIni),
            std::vector<std::string>{"Cipher=RUS-GAMMAR"});
  EXPECT_EQ(compat::GetPrivateProfileString("CryptoProvidersSettings", "CipherCryptoProvider", "", settingsPath_),
            "New");
}

// Each fixture runs once for every entry of kDialogLanguages, and the test names are suffixed by
// LanguageName.
INSTANTIATE_TEST_SUITE_P(Languages, AddProvider, testing::ValuesIn(kDialogLanguages), LanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, AddProviderBesideLookAlikes, testing::ValuesIn(kDialogLanguages), LanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, AddProviderToADamagedFile, testing::ValuesIn(kDialogLanguages), LanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, AddProviderBesideOlderSsl, testing::ValuesIn(kDialogLanguages), LanguageName);

}  // namespace
}  // namespace hubtest
