// The dispatcher's provider list on the desktop host, shown by "CipherHub.dll"
// itself: the library is found beside the dispatcher and shows the template
// of the dispatcher's language.
#include <string>
#include <utility>
#include <vector>

#include "dispatcher_fixture.h"
#include "gtk_host_fixture.h"

namespace gtktest {
namespace {

// Ids of the list's tree view and of its Close button.
constexpr int kProviderList = 1002;
constexpr int kCloseButton = 2;

class ProviderList : public GtkHostTest {
 protected:
  // Holds the settings file that names the providers.
  testsupport::TempDir dir_;
};

// One dispatcher language: the ids it is initialized with, the screenshot suffix, the expected
// caption, and control ids with their labels.
struct ListCase {
  hubtest::Language language;
  const char* name;
  const char* caption;
  std::vector<std::pair<int, std::string>> labels;  // control id, label as GTK shows it
};

TEST_F(ProviderList, ShowsTheTemplateOfTheDispatchersLanguageAndCloses) {
  const ListCase cases[] = {
      {hubtest::kEnglish,
       "en",
       "Cryptographic providers",
       {{1, "_Select"},
        {1005, "_Configure"},
        {1003, "_Add new"},
        {1004, "_Remove"},
        {1016, "_Create key"},
        {1017, "_Install certificate"},
        {kCloseButton, "_Close"},
        {1007, "Crypto provider description"}}},
      {hubtest::kRussian,
       "ru",
       "Крипто-провайдеры",
       {{1, "_Выбрать"},
        {1005, "_Настроить"},
        {1003, "_Добавить новый"},
        {1004, "_Удалить"},
        {1016, "_Создать ключ"},
        {1017, "_Установить сертификат"},
        {kCloseButton, "_Закрыть"},
        {1007, "Описание крипто-провайдера"}}},
  };
  // Written once and shared by both cases: a single fake provider named "Bridge".
  const std::string settings = dir_.File("tavocrypto.ini");
  testsupport::WriteBytes(settings, hubtest::SettingsText({{"Bridge", hubtest::FakeModule("fake_provider.dll"), ""}}));
  for (const ListCase& c : cases) {
    // A separate library per case, so each initialization sets the language afresh. err collects
    // the library's error text for the failure message.
    hubtest::HubLibrary hub;
    hubtest::ErrorText err;
    ASSERT_EQ(HUB_FUNCTION(hub, CPDAPI_InitializeLib)(c.language.primary, c.language.sub, c.language.resourceSub,
                                                      nullptr, 2, nullptr, nullptr, settings.c_str(), nullptr, 0,
                                                      nullptr, nullptr, err.text, err.size()),
              1)
        << err.str();
    // Checks the whole template, saves the screenshot and closes the list with Close.
    WindowDriver driver({[&](GtkWindow* window) {
      EXPECT_STREQ(gtk_window_get_title(window), c.caption);
      for (const auto& [id, label] : c.labels) EXPECT_EQ(ControlLabel(window, id), label) << id;
      EXPECT_NE(ControlWidget(window, kProviderList, GTK_TYPE_TREE_VIEW), nullptr);
      SaveScreenshot(window, std::string("provider-list-") + c.name);
      Click(ControlWidget(window, kCloseButton));
    }});
    char name[64] = "Bridge";
    // Closing the list makes the call return 0.
    EXPECT_EQ(HUB_FUNCTION(hub, CPDAPI_ConfigCryptoProviders)(nullptr, name, sizeof name, 3), 0);
  }
  // One list per language, each ended by control 2 with result "0".
  const auto shown = dialogs_.Transcript();
  ASSERT_EQ(shown.size(), 2u);
  for (const testsupport::ShownDialog& list : shown) {
    EXPECT_EQ(list.kind, "dialog 1000");
    EXPECT_EQ(list.action, "click 2");
    EXPECT_EQ(list.result, "0");
  }
}

}  // namespace
}  // namespace gtktest
