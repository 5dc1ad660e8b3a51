// File and folder choosers played from a script, and their transcript lines.
#include "compat/file_chooser.h"

#include <gtest/gtest.h>

#include "compat/text1251.h"
#include "scripted_dialogs.h"

namespace {

using testsupport::ShownDialog;

// An open-file request with two filters, the first selected; the title is converted to
// Windows-1251, the encoding the chooser takes, while the transcript shows it back in UTF-8.
compat::FileChooserRequest CertificateRequest() {
  compat::FileChooserRequest request;
  request.title = compat::Utf8ToCp1251("Выберите сертификат");
  request.filters = {{"*.cer - certificate files", "*.cer"}, {"*.* - all files", "*.*"}};
  request.filterIndex = 1;
  request.initialDirectory = "/certs";
  request.initialName = "old.cer";
  return request;
}

TEST(FileChooser, HandsBackTheScriptedChoiceWithTheFilterLeftSelected) {
  struct Case {
    const char* queued;  // null: nothing queued
    std::optional<std::string> path;
    int filterIndex;
    std::string action;
  };
  // A chooser takes "choose <path>", "choose-filter <n> <path>" and "cancel"; "ok", a "choose"
  // without a path and filter 0 all give no choice and are logged as "none".
  const Case cases[] = {
      {"choose /certs/new.cer", "/certs/new.cer", 1, "choose"},
      {"choose-filter 2 /certs/Новый", compat::Utf8ToCp1251("/certs/Новый"), 2, "choose"},
      {"cancel", std::nullopt, 0, "cancel"},
      {"ok", std::nullopt, 0, "none"},  // not an answer a chooser takes
      {"choose", std::nullopt, 0, "none"},
      {"choose-filter 0 /x", std::nullopt, 0, "none"},
      {nullptr, std::nullopt, 0, "none"},
  };
  for (const Case& c : cases) {
    testsupport::ScriptedDialogs dialogs;
    if (c.queued != nullptr) dialogs.Queue({c.queued});
    const std::optional<compat::FileChoice> choice = compat::ChooseFile(CertificateRequest());
    const std::string label = c.queued ? c.queued : "nothing";
    ASSERT_EQ(choice.has_value(), c.path.has_value()) << label;
    if (choice) {
      EXPECT_EQ(choice->path, *c.path) << label;
      EXPECT_EQ(choice->filterIndex, c.filterIndex) << label;
    }
    const auto shown = dialogs.Transcript();
    // Each call leaves exactly one transcript line, even when nothing was queued.
    ASSERT_EQ(shown.size(), 1u) << label;
    EXPECT_EQ(shown[0].action, c.action) << label;
  }
}

TEST(FileChooser, TheTranscriptTellsTheRequestAndTheChoice) {
  testsupport::ScriptedDialogs dialogs;
  // The three calls below take these answers in this order.
  dialogs.Queue({"choose /certs/new.cer", "choose /keys", "cancel"});
  compat::FileChooserRequest save = CertificateRequest();
  save.save = true;
  EXPECT_TRUE(compat::ChooseFile(save));
  EXPECT_EQ(compat::ChooseFolder({nullptr, "Root", "/media"}), "/keys");
  // Cancel gives no folder, and its transcript line has an empty choice.
  EXPECT_EQ(compat::ChooseFolder({nullptr, "Root", ""}), std::nullopt);
  // The save request shows as "save-file", with its start directory and name joined into one path
  // and its filters as name|pattern pairs; folder lines have "-" for filter and index.
  EXPECT_EQ(dialogs.Transcript(),
            (std::vector<ShownDialog>{
                {"save-file", "Выберите сертификат", "/certs/old.cer",
                 "*.cer - certificate files|*.cer | *.* - all files|*.*", "1", "choose", "/certs/new.cer"},
                {"folder", "Root", "/media", "-", "-", "choose", "/keys"},
                {"folder", "Root", "", "-", "-", "cancel", ""},
            }));
}

}  // namespace
