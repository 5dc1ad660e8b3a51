// Where the settings dialog leaves the focus when a field fails its check:
// on that field, so that the user can correct it at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cryptbridge/dialogs/settings_dialog.h"
#include "cryptbridge/dialogs/settings_dialog_ids.h"
#include "cryptbridge/dialogs/settings_templates.h"
#include "scripted_dialogs.h"
#include "temp_dir.h"

namespace cryptbridge {
namespace {

// A procedure that notes where the focus is after each OK.
class FocusAfterOk : public compat::DialogProcedure {
 public:
  // Wraps the settings procedure, forwarding every call unchanged. After each OK command it
  // appends the control that then has the focus.
  explicit FocusAfterOk(compat::DialogProcedure& watched) : watched_(watched) {}
  void OnInitDialog(compat::DialogWindow& dialog) override { watched_.OnInitDialog(dialog); }
  void OnCommand(compat::DialogWindow& dialog, int controlId, int notification) override {
    watched_.OnCommand(dialog, controlId, notification);
    if (controlId == compat::kIdOk) focus.push_back(dialog.FocusedControl());
  }
  std::vector<int> focus;

 private:
  compat::DialogProcedure& watched_;
};

// The templates are built once and kept across calls. An id with no English template throws, which
// fails the test.
const compat::DialogTemplate& EnglishTemplate(int id) {
  static const std::vector<compat::DialogTemplate> templates = SettingsDialogTemplates();
  for (const compat::DialogTemplate& dialog : templates) {
    if (dialog.id == id && dialog.language == compat::kLanguageEnglish) return dialog;
  }
  throw std::logic_error("no template");
}

TEST(SettingsDialogFocus, AFieldThatFailsItsCheckGetsTheFocus) {
  testsupport::TempDir dir;
  // The ds and ca folders and my.cer exist, so valid passes every check. Each case then breaks
  // exactly one field by pointing it at a path that does not exist.
  for (const char* folder : {"ds", "ca"}) std::filesystem::create_directory(dir.path() / folder);
  testsupport::WriteBytes(dir.File("my.cer"), "certificate");
  EditedSettings valid;
  valid.dsCarrier = valid.channelCarrier = dir.File("ds");
  valid.dsCaDirectory = valid.channelTrustedCaDirectory = dir.File("ca");
  valid.dsCertificate = valid.channelCertificate = dir.File("my.cer");
  // Each settings field is paired with the edit control expected to hold the focus after its check
  // fails.
  const std::pair<std::string EditedSettings::*, int> cases[] = {
      {&EditedSettings::dsCarrier, kDsCarrierEdit},
      {&EditedSettings::dsCaDirectory, kDsCaEdit},
      {&EditedSettings::dsCertificate, kDsCertificateEdit},
      {&EditedSettings::channelCarrier, kChannelCarrierEdit},
      {&EditedSettings::channelTrustedCaDirectory, kChannelCaEdit},
      {&EditedSettings::channelCertificate, kChannelCertificateEdit},
  };
  for (const auto& [field, edit] : cases) {
    EditedSettings values = valid;
    values.*field = dir.File("missing");
    SettingsDialog settings(values);
    FocusAfterOk watched(settings);
    testsupport::ScriptedDialogs dialogs;
    // The dialog must end with Cancel, because the OK on an invalid field does not close it.
    dialogs.Queue({"click 1", "ok", "cancel"});
    EXPECT_EQ(compat::RunDialog(EnglishTemplate(kSettingsDialog), watched, nullptr), compat::kIdCancel);
    // Exactly one OK is recorded, with the focus on the broken field's edit. Streaming the edit id
    // identifies which case failed.
    EXPECT_EQ(watched.focus, std::vector<int>{edit}) << edit;
    // Every scripted step must have been used. The transcript is shown if any step was left over.
    EXPECT_TRUE(dialogs.Queued().empty()) << dialogs.TranscriptText();
  }
}

}  // namespace
}  // namespace cryptbridge
