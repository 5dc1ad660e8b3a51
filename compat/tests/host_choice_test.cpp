// Which host shows a dialog: the control library's hooks of a host
// application, the desktop host library beside a module, the variable that
// forces a host, and what happens when the desktop library is missing. Each
// test runs in a child process of its own session (no terminal), since hosts
// are looked up in what the process loaded and in its environment.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "compat/dialog_host.h"
#include "compat/file_chooser.h"
#include "compat/message_box.h"
#include "forked_child.h"
#include "scripted_dialogs.h"

namespace {

using testsupport::ShownDialog;

class PromptProcedure : public compat::DialogProcedure {
 public:
  void OnInitDialog(compat::DialogWindow&) override {}
  void OnCommand(compat::DialogWindow& dialog, int controlId, int) override {
    if (controlId == compat::kIdOk) {
      text = dialog.ControlText(11);
      dialog.EndDialog(5);
    }
    if (controlId == compat::kIdCancel) dialog.EndDialog(0);
  }
  std::string text;
};

const compat::DialogTemplate kPrompt{7,
                                     compat::kLanguageEnglish,
                                     "Prompt",
                                     {0, 0, 200, 60},
                                     {{11, compat::ControlKind::kEdit, "", {7, 7, 186, 12}},
                                      {compat::kIdOk, compat::ControlKind::kDefaultButton, "OK", {89, 40, 50, 14}},
                                      {compat::kIdCancel, compat::ControlKind::kButton, "Cancel", {143, 40, 50, 14}}}};

template <class T>
T Function(void* module, const char* name) {
  return reinterpret_cast<T>(dlsym(module, name));
}

// Runs body in a child without a terminal, a script or a display.
int InChild(const std::function<int()>& body) {
  return testsupport::RunForked([&] {
    if (setsid() < 0) return 100;
    unsetenv(compat::kDialogScriptVariable);
    unsetenv(compat::kDialogHostVariable);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return body();
  });
}

TEST(ControlLibraryHooks, ALoadedControlLibraryShowsTheCallsThatAllowItAndOnlyThose) {
  testsupport::ScriptedDialogs dialogs;  // for the transcript; the children drop the script
  const int code = InChild([] {
    PromptProcedure before;
    if (compat::RunDialog(kPrompt, before, nullptr, compat::ControlLibrary::kUse) != 0) return 1;  // not loaded yet
    void* library = dlopen(CONTROL_LIBRARY_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return 2;
    auto dialogsShown = Function<int (*)()>(library, "ControlLibraryDialogsShown");
    auto boxesShown = Function<int (*)()>(library, "ControlLibraryBoxesShown");
    auto lastBox = Function<const char* (*)()>(library, "ControlLibraryLastBoxText");

    PromptProcedure hooked;
    if (compat::RunDialog(kPrompt, hooked, nullptr, compat::ControlLibrary::kUse) != 5) return 3;
    if (hooked.text != "from the hook" || dialogsShown() != 1) return 4;
    if (compat::MessageBox(nullptr, "asked", "c", compat::kMbYesNo, compat::ControlLibrary::kUse) != compat::kIdYes)
      return 5;
    if (boxesShown() != 1 || std::string(lastBox()) != "asked") return 6;

    // A provider's dialogs and boxes never go there.
    PromptProcedure provider;
    if (compat::RunDialog(kPrompt, provider, nullptr) != 0 || dialogsShown() != 1) return 7;
    if (compat::MessageBox(nullptr, "q", "c", compat::kMbYesNo) != compat::kIdNo || boxesShown() != 1) return 8;
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(dialogs.Transcript(), (std::vector<ShownDialog>{
                                      {"dialog 7", "Prompt", "", "OK | Cancel", "edit", "none", "0"},
                                      {"dialog 7", "Prompt", "", "OK | Cancel", "edit", "type 11, click 1", "5"},
                                      {"message-box", "c", "asked", "yes-no", "-", "yes", "yes"},
                                      {"dialog 7", "Prompt", "", "OK | Cancel", "edit", "none", "0"},
                                      {"message-box", "c", "q", "yes-no", "-", "none", "no"},
                                  }));
}

TEST(ControlLibraryHooks, QueuedActionsComeFirstAndTheVariableForcesEitherHost) {
  testsupport::ScriptedDialogs dialogs;
  dialogs.Queue({"ok scripted"});
  const std::string script = dialogs.scriptPath();
  const int code = testsupport::RunForked([&] {
    if (setsid() < 0 || dlopen(CONTROL_LIBRARY_MODULE, RTLD_NOW | RTLD_LOCAL) == nullptr) return 1;
    PromptProcedure scripted;
    if (compat::RunDialog(kPrompt, scripted, nullptr, compat::ControlLibrary::kUse) != 5) return 2;
    if (scripted.text != "scripted") return 3;
    setenv(compat::kDialogHostVariable, "hooks", 1);
    PromptProcedure forced;
    if (compat::RunDialog(kPrompt, forced, nullptr, compat::ControlLibrary::kUse) != 5) return 4;
    if (forced.text != "from the hook") return 5;
    // Forced to a host a call does not allow, or to none: cancelled.
    PromptProcedure provider;
    if (compat::RunDialog(kPrompt, provider, nullptr) != 0) return 6;
    setenv(compat::kDialogHostVariable, "none", 1);
    if (compat::MessageBox(nullptr, "q", "c", compat::kMbYesNo, compat::ControlLibrary::kUse) != compat::kIdNo)
      return 7;
    return 0;
  });
  EXPECT_EQ(code, 0);
}

class DesktopHost : public testing::Test {
 protected:
  void SetUp() override {
    module_ = dlopen(DIALOG_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
  }
  void TearDown() override { dlclose(module_); }

  testsupport::ScriptedDialogs dialogs_;
  void* module_ = nullptr;
};

TEST_F(DesktopHost, WithADisplayTheLibraryBesideTheModuleShowsItsDialogs) {
  auto showFromModule = Function<int (*)()>(module_, "ShowDialogFromModule");
  auto askFromModule = Function<int (*)()>(module_, "AskFromModule");
  const int code = InChild([&] {
    // Without a display the library is never loaded.
    if (showFromModule() != 0) return 1;
    setenv("WAYLAND_DISPLAY", "wayland-test", 1);
    if (showFromModule() != 42) return 2;
    if (askFromModule() != compat::kIdNo) return 3;  // OK is none of Yes/No: dismissed
    return 0;
  });
  EXPECT_EQ(code, 0);
  const auto shown = dialogs_.Transcript();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].action, "none");
  EXPECT_EQ(shown[1].action, "click 1");
  EXPECT_EQ(shown[1].result, "42");
}

TEST_F(DesktopHost, AMissingLibraryIsReportedOnceAndTheDialogsFallThrough) {
  const std::string errors = dialogs_.scriptPath() + ".stderr";
  const int code = InChild([&] {
    // The test program's own folder has no desktop host library.
    if (!std::freopen(errors.c_str(), "w", stderr)) return 1;
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    setenv("DISPLAY", ":4711", 1);
    PromptProcedure first;
    PromptProcedure second;
    if (compat::RunDialog(kPrompt, first, nullptr) != 0 || compat::RunDialog(kPrompt, second, nullptr) != 0) return 2;
    compat::FileChooserRequest request;
    request.title = "t";
    if (compat::ChooseFile(request)) return 3;
    return 0;
  });
  EXPECT_EQ(code, 0);
  const std::string written = testsupport::ReadBytes(errors);
  EXPECT_NE(written.find("dialogs fall back to the terminal"), std::string::npos) << written;
  EXPECT_EQ(written.find("dialogs:"), written.rfind("dialogs:")) << written;
}

}  // namespace
