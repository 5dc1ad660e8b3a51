// The provider list: what it lists and selects, what removing does to the
// registry and the dispatcher settings file, and what its buttons ask of a
// provider. Every test runs in English and in Russian.
#include <sys/stat.h>

#include <filesystem>

#include "compat/text1251.h"
#include "environment_setting.h"
#include "management_fixture.h"

namespace hubtest {
namespace {

using testsupport::EnvironmentSetting;
using testsupport::ShownDialog;

// The three modules registered below, in registry order; kSignOnly and kMinimal are checked for
// unloading after removal.
const std::string kBridge = FakeModule("fake_provider.dll");
const std::string kSignOnly = FakeModule("fake_sign_only.dll");
const std::string kMinimal = FakeModule("fake_minimal.dll");

// Starts management from settings_, so every test opens the list over the same three providers and
// can compare the settings file with settings_ afterwards.
class ProviderList : public ManagementTest {
 protected:
  void SetUp() override { Start(settings_); }

  // The providers the list shows with the filter, in order: each item selected and chosen in turn.
  std::vector<std::string> Listed(std::int32_t filter) {
    // Each index gets a fresh dialog: select the item, then click button 1, "Select". A result
    // other than 1 means no provider sits at that index, so the loop stops. The bound of 5 exceeds
    // the three registered providers.
    std::vector<std::string> listed;
    for (int item = 0; item < 5; ++item) {
      const std::string select = "select 1002 " + std::to_string(item);
      if (ShowList({select, "click 1"}, "", filter) != 1) break;
      // chosen_ holds the name the dialog returned for this run.
      listed.push_back(chosen_);
    }
    return listed;
  }

  const std::string bridgeIni_ = dir_.File("bridge.ini");
  // Only Bridge has its own settings file. The default sign provider line lets the
  // cipher-selection test see its default appended after it.
  const std::string settings_ =
      SettingsText({{"Bridge", kBridge, bridgeIni_}, {"SignOnly", kSignOnly, ""}, {"Minimal", kMinimal, ""}},
                   "[CryptoProvidersSettings]\nDefaultSignCryptoProvider=Bridge\n");
};

TEST_P(ProviderList, ShowsTheProvidersOfTheFilterInRegistrationOrder) {
  struct Case {
    std::int32_t filter;
    std::vector<std::string> listed;
  };
  // Filter 1 shows sign providers and filter 2 cipher providers. FakeSignOnly appears only under 1
  // and FakeMinimal only under 2, while Bridge appears in both. Filter 3 shows all three in
  // registration order.
  const Case cases[] = {
      {1, {"SignalComMessageAndSSLPro", "FakeSignOnly"}},  // sign providers
      {2, {"SignalComMessageAndSSLPro", "FakeMinimal"}},   // cipher providers
      {3, {"SignalComMessageAndSSLPro", "FakeSignOnly", "FakeMinimal"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(c.filter), c.listed) << c.filter;
}

TEST_P(ProviderList, ShowsItsTemplateInTheDispatchersLanguage) {
  // Closing the list returns 0. The first shown entry is the list dialog itself, and Text picks
  // the English or Russian expectation for the current language parameter.
  EXPECT_EQ(ShowList({"close"}), 0);
  const ShownDialog list = Shown().at(0);
  EXPECT_EQ(list.kind, "dialog 1000");
  EXPECT_EQ(list.caption, Text("Cryptographic providers", "Крипто-провайдеры"));
  EXPECT_EQ(list.text, Text("Crypto provider description", "Описание крипто-провайдера"));
  EXPECT_EQ(list.buttons,
            Text("&Select | &Configure | &Add new | &Remove | &Create key | &Install certificate | &Close",
                 "&Выбрать | &Настроить | &Добавить новый | &Удалить | &Создать ключ | &Установить сертификат | "
                 "&Закрыть"));
}

TEST_P(ProviderList, SelectingEndsTheDialogWithTheSelectedProvider) {
  struct Case {
    std::initializer_list<std::string_view> actions;
    const char* preselect;
    std::int32_t result;
    const char* chosen;
  };
  // Control 1002 is the provider list. A result of 0 leaves chosen_ as the preselected name, as
  // the check in the loop shows. The "Unknown" case has no matching provider to preselect, so "ok"
  // selects nothing.
  const Case cases[] = {
      {{"select 1002 2", "click 1"}, "", 1, "FakeMinimal"},
      {{"double-click 1002 1"}, "", 1, "FakeSignOnly"},
      {{"ok"}, "fakeminimal", 1, "FakeMinimal"},                 // preselected, without regard to case
      {{"select 1002 -1", "ok"}, "FakeMinimal", 0, ""},          // nothing selected: "Select" ends with 0
      {{"ok"}, "Unknown", 0, ""},
      {{"select 1002 0", "click 2"}, "", 0, ""},
      {{"select 1002 0", "close"}, "", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShowList(c.actions, c.preselect), c.result) << *c.actions.begin() << " " << c.preselect;
    // Only a selection ending with 1 replaces the caller's name; any other end leaves the
    // preselection in place.
    EXPECT_EQ(chosen_, c.result == 1 ? c.chosen : c.preselect) << *c.actions.begin();
  }
  // Selecting through the plain list writes nothing to the dispatcher settings file.
  EXPECT_EQ(SettingsBytes(), settings_);
}

// The choice of a cipher provider goes to the caller, the dispatcher's defaults and the client's settings file.
TEST_P(ProviderList, AChosenCipherProviderIsWrittenWhereTheCallerAsks) {
  const std::string clientFile = dir_.File("client.ini");
  // Under the cipher filter item 1 is FakeMinimal; item 0 is Bridge.
  dialogs_.Queue({"select 1002 1", "click 1"});
  char name[64] = "";
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_SelectCipherCryptoProvider)(nullptr, clientFile.c_str(), name, sizeof name, 1),
            1);
  EXPECT_STREQ(name, "FakeMinimal");
  // The client file records the section name, Minimal, not the provider name.
  EXPECT_EQ(testsupport::ReadBytes(clientFile), "[CryptoProvidersSettings]\nCipherCryptoProvider=Minimal\n");
  // The dispatcher default goes into the existing [CryptoProvidersSettings] section, after the
  // sign default.
  EXPECT_EQ(SettingsBytes(), settings_ + "DefaultCipherCryptoProvider=Minimal\n");
  // The default is stored by section but reported by provider name.
  EXPECT_STREQ(HUB_FUNCTION(hub_, CPDAPI_GetDefaultCipherCryptoProvider)(nullptr, 0), "FakeMinimal");
}

TEST_P(ProviderList, RemovingAProviderTakesItOutOfTheRegistryAndTheSettingsFile) {
  // Item 1 is FakeSignOnly. 1004 is "Remove", "yes" confirms, and "click 1" then selects whatever
  // now sits at index 1.
  EXPECT_EQ(ShowList({"select 1002 1", "click 1004", "yes", "click 1"}), 1);
  // The same place in the list is selected again: now the provider after the removed one.
  EXPECT_EQ(chosen_, "FakeMinimal");
  EXPECT_EQ(Registered(), (std::vector<std::string>{"Bridge [SignalComMessageAndSSLPro]", "Minimal [FakeMinimal]"}));
  EXPECT_FALSE(IsModuleLoaded(kSignOnly));
  EXPECT_EQ(SettingsBytes(), SettingsText({{"Bridge", kBridge, bridgeIni_}, {"Minimal", kMinimal, ""}},
                                          "[CryptoProvidersSettings]\nDefaultSignCryptoProvider=Bridge\n"));
  // The confirmation is the only message box. Its text is the same in both language runs, since
  // the expectation is not passed through Text.
  const std::vector<ShownDialog> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], (ShownDialog{"message-box", "Attention",
                                   "Are you really want to delete crypto provider  \"FakeSignOnly\"?", "yes-no",
                                   "question", "yes", "yes"}));
}

TEST_P(ProviderList, AProviderIsKeptUnlessTheRemovalIsConfirmed) {
  // Both "no" and closing the confirmation box count as a refusal, so all three providers stay
  // registered.
  for (std::string_view answer : {"no", "close"}) {
    EXPECT_EQ(ShowList({"select 1002 1", "click 1004", answer, "close"}), 0);
    EXPECT_EQ(Registered().size(), 3u) << answer;
  }
  EXPECT_TRUE(IsModuleLoaded(kSignOnly));
  EXPECT_EQ(SettingsBytes(), settings_);
}

// A client that made a context through the provider or initialized it still
// uses its module: "Remove" is disabled, and the click on it does nothing.
TEST_P(ProviderList, AProviderInUseCannotBeRemoved) {
  // Item 0 (Bridge, id 11) has an open context, and item 1 (FakeSignOnly, id 31) has been
  // initialized. Both count as in use.
  CpdCryptoContext context = NewContext(ProviderHandle(11), kSignContext);
  ASSERT_NE(context, nullptr);
  ASSERT_NE(InitProvider(31), nullptr);
  for (std::string_view item : {"select 1002 0", "select 1002 1"}) {
    EXPECT_EQ(ShowList({item, "click 1004", "close"}), 0);
    // The transcript omits the click on 1004 because the disabled button ignores it.
    EXPECT_EQ(Shown().back().action, std::string(item) + ", close");
  }
  EXPECT_EQ(Boxes().size(), 0u);
  EXPECT_EQ(Registered().size(), 3u);
  EXPECT_EQ(SettingsBytes(), settings_);

  // Once the context is freed, Bridge can be removed. FakeSignOnly stays initialized, so it
  // remains in the registry.
  ASSERT_EQ(FreeContext(ProviderHandle(11), context), 1);
  EXPECT_EQ(ShowList({"select 1002 0", "click 1004", "yes", "close"}), 0);
  EXPECT_EQ(Registered(), (std::vector<std::string>{"SignOnly [FakeSignOnly]", "Minimal [FakeMinimal]"}));
}

TEST_P(ProviderList, ARemovalTheSettingsFileCannotTakeChangesNothing) {
  // A read-only settings file makes the rewrite fail after the removal was confirmed. The
  // registry, the loaded module and the file are all left as they were.
  ASSERT_EQ(chmod(settingsPath_.c_str(), 0444), 0);
  EXPECT_EQ(ShowList({"select 1002 1", "click 1004", "yes", "ok", "close"}), 0);
  EXPECT_EQ(Registered().size(), 3u);
  EXPECT_TRUE(IsModuleLoaded(kSignOnly));
  EXPECT_EQ(SettingsBytes(), settings_);
  const std::vector<ShownDialog> boxes = Boxes();
  // Two boxes appear: the confirmation first, then the error that "ok" dismisses.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text,
            std::string(Text("Can't delete crypto provider \"FakeSignOnly\": the settings file \"",
                             "Не удалось удалить крипто-провайдер \"FakeSignOnly\": файл настроек \"")) +
                settingsPath_ + Text("\" can not be written", "\" недоступен для записи"));
  EXPECT_EQ(boxes[1].mode, "error");
}

TEST_P(ProviderList, RemovingFromAMissingSettingsFileLeavesNoFile) {
  // With no settings file, the provider still leaves the registry. No file is created just to
  // record its removal.
  std::filesystem::remove(settingsPath_);
  EXPECT_EQ(ShowList({"select 1002 1", "click 1004", "yes", "close"}), 0);
  EXPECT_EQ(Registered().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(settingsPath_));
}

TEST_P(ProviderList, ConfigureOpensTheProvidersOwnSettingsDialog) {
  // 1005 is "Configure". Item 0 is Bridge; item 2 is FakeMinimal, whose click is dropped from the
  // transcript because its button is disabled.
  EXPECT_EQ(ShowList({"select 1002 0", "click 1005", "select 1002 2", "click 1005", "close"}), 0);
  FakeProbe bridge(kBridge);
  EXPECT_EQ(bridge.CallCount("CPAPI_ConfigCryptoProvider"), 1);
  // The module is handed the provider's own settings file from the dispatcher settings.
  EXPECT_EQ(bridge.LastSettingsFile(), bridgeIni_);
  EXPECT_NE(bridge.LastParentWindow(), nullptr);  // owned by the list dialog
  // The minimal provider cannot be configured: its button is disabled.
  EXPECT_EQ(Shown().back().action, "select 1002 0, click 1005, select 1002 2, close");
}

TEST_P(ProviderList, CreateKeyShowsTheProvidersErrorOnly) {
  // 1016 is "Create key". A successful generation shows no message box.
  EXPECT_EQ(ShowList({"select 1002 0", "click 1016", "close"}), 0);
  FakeProbe bridge(kBridge);
  EXPECT_EQ(bridge.CallCount("CPAPI_GenerateNewKey"), 1);
  EXPECT_EQ(bridge.LastSettingsFile(), bridgeIni_);
  EXPECT_EQ(Boxes().size(), 0u);

  // Providers write Windows-1251, as every text of the libraries is.
  EnvironmentSetting refusal("FAKE_PROVIDER_FAIL",
                             "CPAPI_GenerateNewKey=" + compat::Utf8ToCp1251("Ключевой носитель не найден"));
  EXPECT_EQ(ShowList({"select 1002 0", "click 1016", "ok", "close"}), 0);
  EXPECT_EQ(Boxes(), (std::vector<ShownDialog>{{"message-box", "Генерация ключевой пары и сертификата",
                                                "Ключевой носитель не найден", "ok", "error", "ok", "ok"}}));
}

TEST_P(ProviderList, InstallCertificateTellsHowTheProviderDid) {
  struct Case {
    const char* failure;  // FAKE_PROVIDER_FAIL
    std::vector<ShownDialog> boxes;
    std::initializer_list<std::string_view> actions;
  };
  // Button 1017 is "Install certificate", applied to item 1, FakeSignOnly.
  const char* caption = Text("Certificate installation", "Установка сертификата");
  const Case cases[] = {
      {"", {{"message-box", caption, Text("Certificate installed successfully", "Установка сертификата прошла успешно"),
             "ok", "information", "ok", "ok"}},
       {"select 1002 1", "click 1017", "ok", "close"}},
      {"CPAPI_InstallCertificate=No token",
       {{"message-box", caption, "No token", "ok", "error", "ok", "ok"}},
       {"select 1002 1", "click 1017", "ok", "close"}},
      // A failure without a text is not shown.
      {"CPAPI_InstallCertificate=", {}, {"select 1002 1", "click 1017", "close"}},
  };
  for (const Case& c : cases) {
    // A scripted dialog set per case keeps each transcript to that case's boxes.
    testsupport::ScriptedDialogs dialogs;
    EnvironmentSetting failure("FAKE_PROVIDER_FAIL", c.failure);
    dialogs.Queue(c.actions);
    char name[64] = "";
    // The list is closed rather than used to select, so the call returns 0.
    EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_ConfigCryptoProviders)(nullptr, name, sizeof name, 3), 0);
    std::vector<ShownDialog> shown = dialogs.Transcript();
    // The list dialog is recorded after its message boxes, so removing the last entry leaves only
    // the boxes.
    shown.pop_back();  // the list
    EXPECT_EQ(shown, c.boxes) << c.failure;
  }
  FakeProbe signOnly(kSignOnly);
  // Three cases mean three install calls on the same module. The last one used key storage kind 3
  // and no certificate file.
  EXPECT_EQ(signOnly.CallCount("CPAPI_InstallCertificate"), 3);
  EXPECT_EQ(signOnly.LastKeyStorageKind(), 3);  // the standard key storage
  EXPECT_EQ(signOnly.LastCertificateFile(), "");
}

// Runs every test once per entry of kDialogLanguages, naming each run through LanguageName.
INSTANTIATE_TEST_SUITE_P(Languages, ProviderList, testing::ValuesIn(kDialogLanguages), LanguageName);

}  // namespace
}  // namespace hubtest
