// Dialogs and message boxes played from a script, the transcript of what was
// shown, and what happens when nobody can answer.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "compat/dialog_host.h"
#include "compat/message_box.h"
#include "compat/text1251.h"
#include "forked_child.h"
#include "scripted_dialogs.h"

namespace {

using compat::ControlKind;
using testsupport::ShownDialog;

// Control ids of the prompt template; the procedure addresses its controls through these ids.
constexpr int kPromptControl = 10;
constexpr int kEditControl = 11;
// The result that OK gives. It differs from Cancel's 0 and from kEndsAtInit's 3, so each way out
// of the dialog can be told apart.
constexpr std::intptr_t kConfirmed = 5;

// Template 7 appears as "dialog 7" in the transcript. Its caption and static text are seen only
// when the procedure never runs, because OnInitDialog replaces both.
const compat::DialogTemplate kPromptDialog{7,
                                           compat::kLanguageEnglish,
                                           "Template caption",
                                           {0, 0, 200, 60},
                                           {{kPromptControl, ControlKind::kStatic, "template prompt"},
                                            {kEditControl, ControlKind::kEdit, ""},
                                            {compat::kIdOk, ControlKind::kDefaultButton, "OK"},
                                            {compat::kIdCancel, ControlKind::kButton, "Cancel"}}};

// A prompt that records what it was sent. It puts "preset" in its edit; OK
// ends it with kConfirmed and keeps the edit's text, Cancel ends it with 0.
class PromptProcedure : public compat::DialogProcedure {
 public:
  // kPassword masks the edit, kEndsAtInit ends the dialog before any action, and kNeverEnds
  // records commands but never ends, leaving the host to close the dialog.
  enum class Kind { kPrompt, kPassword, kEndsAtInit, kNeverEnds };
  explicit PromptProcedure(Kind kind = Kind::kPrompt) : kind_(kind) {}

  void OnInitDialog(compat::DialogWindow& dialog) override {
    events.push_back("init");
    dialog.SetCaption("Caption");
    dialog.SetControlText(kPromptControl, "Prompt");
    dialog.SetControlText(kEditControl, "preset");
    if (kind_ == Kind::kPassword) dialog.SetPasswordMode(kEditControl);
    if (kind_ == Kind::kEndsAtInit) dialog.EndDialog(3);
  }

  void OnCommand(compat::DialogWindow& dialog, int controlId, int) override {
    events.push_back("command " + std::to_string(controlId));
    // Returning here means neither OK nor Cancel ever ends the dialog.
    if (kind_ == Kind::kNeverEnds) return;
    if (controlId == compat::kIdOk) {
      // The edit text is taken when OK is pressed, so it holds whatever the queued action typed,
      // or the preset when the action typed nothing.
      text = dialog.ControlText(kEditControl);
      dialog.EndDialog(kConfirmed);
    }
    if (controlId == compat::kIdCancel) dialog.EndDialog(0);
  }

  std::vector<std::string> events;
  std::string text;

 private:
  Kind kind_;
};

TEST(ScriptedHost, DrivesTheDialogsOwnProcedureWithTheQueuedAction) {
  struct Case {
    std::vector<std::string_view> queued;
    std::intptr_t result;
    std::string text;
    std::vector<std::string> events;
  };
  // "ok" followed by text replaces the edit with that text, even with the empty text after a
  // trailing space, while a bare "ok" leaves the preset; typed UTF-8 arrives in Windows-1251. An
  // empty queue, an unknown action or a button the dialog ignores all end with command 2 and a
  // result of 0.
  const Case cases[] = {
      {{"ok typed text"}, kConfirmed, "typed text", {"init", "command 1"}},
      {{"ok"}, kConfirmed, "preset", {"init", "command 1"}},  // the edit as the procedure left it
      {{"ok "}, kConfirmed, "", {"init", "command 1"}},
      {{"ok \xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"},
       kConfirmed,
       "\xEF\xE0\xF0\xEE\xEB\xFC",  // Cyrillic
       {"init", "command 1"}},
      {{"cancel"}, 0, "", {"init", "command 2"}},
      // A button the dialog ignores, then the dialog is closed as its window would be.
      {{"yes"}, 0, "", {"init", "command 6", "command 2"}},
      {{}, 0, "", {"init", "command 2"}},  // nothing queued
      {{"press the button"}, 0, "", {"init", "command 2"}},
  };
  for (const Case& c : cases) {
    // A fresh ScriptedDialogs for each case starts with an empty queue, which the "nothing queued"
    // case relies on.
    testsupport::ScriptedDialogs dialogs;
    for (std::string_view action : c.queued) dialogs.Queue({action});
    PromptProcedure procedure;
    const std::string label = c.queued.empty() ? "nothing" : std::string(c.queued.front());
    EXPECT_EQ(compat::RunDialog(kPromptDialog, procedure, nullptr), c.result) << label;
    EXPECT_EQ(procedure.text, c.text) << label;
    EXPECT_EQ(procedure.events, c.events) << label;
    // The single queued action of each case is used up, whether or not the dialog understood it.
    EXPECT_TRUE(dialogs.Queued().empty()) << label;
  }
}

TEST(ScriptedHost, ADialogEndedAtInitTakesNoActionAndOneNeverEndedStillEnds) {
  testsupport::ScriptedDialogs dialogs;
  dialogs.Queue({"ok", "ok"});
  PromptProcedure endsAtInit(PromptProcedure::Kind::kEndsAtInit);
  // EndDialog during init returns its code 3 without touching the queue, so both actions remain.
  EXPECT_EQ(compat::RunDialog(kPromptDialog, endsAtInit, nullptr), 3);
  EXPECT_EQ(endsAtInit.events, std::vector<std::string>{"init"});
  EXPECT_EQ(dialogs.Queued().size(), 2u);

  PromptProcedure neverEnds(PromptProcedure::Kind::kNeverEnds);
  // The host sends OK from the queue, then Cancel when the procedure still does not end, and
  // returns 0; only one action is used.
  EXPECT_EQ(compat::RunDialog(kPromptDialog, neverEnds, nullptr), 0);
  EXPECT_EQ(neverEnds.events, (std::vector<std::string>{"init", "command 1", "command 2"}));
  EXPECT_EQ(dialogs.Queued(), std::vector<std::string>{"ok"});
}

TEST(ScriptedHost, MessageBoxesAnswerWithTheQueuedButtonOrAsDismissed) {
  struct Case {
    unsigned type;
    const char* queued;  // null: nothing queued
    int answer;
  };
  // A queued button counts only when the box has it. Otherwise, just as with nothing queued, the
  // box answers as if dismissed: No for yes-no, Cancel for ok-cancel, OK for a lone OK.
  const Case cases[] = {
      {compat::kMbYesNo, "yes", compat::kIdYes},
      {compat::kMbYesNo | compat::kMbIconQuestion, "no", compat::kIdNo},
      {compat::kMbYesNo, nullptr, compat::kIdNo},
      {compat::kMbYesNo, "ok", compat::kIdNo},  // not a button of the box
      {compat::kMbOkCancel, "ok", compat::kIdOk},
      {compat::kMbOkCancel, "cancel", compat::kIdCancel},
      {compat::kMbOkCancel, nullptr, compat::kIdCancel},
      {compat::kMbOkCancel, "yes", compat::kIdCancel},
      {compat::kMbOk | compat::kMbIconError, "ok", compat::kIdOk},
      {compat::kMbOk, nullptr, compat::kIdOk},
  };
  for (const Case& c : cases) {
    testsupport::ScriptedDialogs dialogs;
    if (c.queued != nullptr) dialogs.Queue({c.queued});
    EXPECT_EQ(compat::MessageBox(nullptr, "text", "caption", c.type), c.answer)
        << c.type << " " << (c.queued ? c.queued : "nothing");
  }
}

TEST(ScriptedHost, TheTranscriptTellsWhatWasShownButNeverWhatWasTyped) {
  testsupport::ScriptedDialogs dialogs;
  // One action each for the password prompt, the question box and the "Done" box, so the last
  // dialog finds the queue empty.
  dialogs.Queue({"ok s3cret", "no", "ok"});
  PromptProcedure password(PromptProcedure::Kind::kPassword);
  EXPECT_EQ(compat::RunDialog(kPromptDialog, password, nullptr), kConfirmed);
  EXPECT_EQ(password.text, "s3cret");
  // Windows-1251 texts with a tab, a line end and a backslash in them.
  const std::string text = compat::Utf8ToCp1251("Удалить \"A\\B\"?\n\tда");
  EXPECT_EQ(
      compat::MessageBox(nullptr, text, compat::Utf8ToCp1251("Внимание"), compat::kMbYesNo | compat::kMbIconQuestion),
      compat::kIdNo);
  EXPECT_EQ(compat::MessageBox(nullptr, "Done", "", compat::kMbOk), compat::kIdOk);
  PromptProcedure plain;
  EXPECT_EQ(compat::RunDialog(kPromptDialog, plain, nullptr), 0);

  // Each entry lists the kind, caption, text, buttons, the edit's mode or the icon, the action
  // taken and the result. Texts appear in UTF-8 although they were passed in Windows-1251, and the
  // password dialog's action is recorded only as "ok".
  EXPECT_EQ(dialogs.Transcript(),
            (std::vector<ShownDialog>{
                {"dialog 7", "Caption", "Prompt", "OK | Cancel", "password", "ok", "5"},
                {"message-box", "Внимание", "Удалить \"A\\B\"?\n\tда", "yes-no", "question", "no", "no"},
                {"message-box", "", "Done", "ok", "-", "ok", "ok"},
                {"dialog 7", "Caption", "Prompt", "OK | Cancel", "edit", "none", "0"},
            }));
  // Neither the typed password nor any carriage return reaches the transcript's text form.
  EXPECT_EQ(dialogs.TranscriptText().find("s3cret"), std::string::npos);
  EXPECT_EQ(dialogs.TranscriptText().find('\r'), std::string::npos);
}

TEST(ScriptedHost, AModuleWithItsOwnCopyOfTheLibraryTakesFromTheSameQueue) {
  void* module = dlopen(DIALOG_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto askFromModule = reinterpret_cast<int (*)()>(dlsym(module, "AskFromModule"));
  ASSERT_NE(askFromModule, nullptr);

  testsupport::ScriptedDialogs dialogs;
  dialogs.Queue({"yes", "no", "yes"});
  // Actions are taken in queue order whichever copy of the library asks: the module gets the first
  // and third, the test gets the second.
  EXPECT_EQ(askFromModule(), compat::kIdYes);
  EXPECT_EQ(compat::MessageBox(nullptr, "from the test", "Test", compat::kMbYesNo), compat::kIdNo);
  EXPECT_EQ(askFromModule(), compat::kIdYes);
  EXPECT_TRUE(dialogs.Queued().empty());
  const auto shown = dialogs.Transcript();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "from the module");
  EXPECT_EQ(shown[1].text, "from the test");
  EXPECT_EQ(shown[2].text, "from the module");
  dlclose(module);
}

// Three processes race for 60 actions. Collecting every taken text and comparing the sorted lists
// shows that no action was lost or taken twice.
TEST(ScriptedHost, ProcessesTakingAtOnceTakeEveryActionExactlyOnce) {
  constexpr int kProcesses = 3;
  constexpr int kActions = 60;
  testsupport::ScriptedDialogs dialogs;
  std::vector<std::string> expected;
  for (int i = 0; i < kActions; ++i) {
    expected.push_back("line " + std::to_string(i));
    dialogs.Queue({"ok " + expected.back()});
  }
  testsupport::TempDir out;
  std::vector<pid_t> takers;
  for (int p = 0; p < kProcesses; ++p) {
    // Each taker is a process of its own, taking until the queue is empty.
    const pid_t pid = fork();
    // In the child, each confirmed text goes to this child's own file. The loop stops at the first
    // dialog that is not confirmed, which happens once the queue is empty.
    if (pid == 0) {
      std::ofstream taken(out.File("taken" + std::to_string(p)));
      for (int i = 0; i < kActions; ++i) {
        PromptProcedure procedure;
        if (compat::RunDialog(kPromptDialog, procedure, nullptr) != kConfirmed) break;
        taken << procedure.text << '\n';
      }
      // The file is closed by hand because _exit runs no destructors or exit handlers, which also
      // keeps the child from running the handlers it inherited from the test program.
      taken.close();
      _exit(0);
    }
    takers.push_back(pid);
  }
  for (pid_t pid : takers) {
    // Each child gets up to 60 seconds and must exit normally with status 0; a missing status
    // fails the check.
    const std::optional<int> status = testsupport::WaitForChild(pid, std::chrono::seconds(60));
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  }
  std::vector<std::string> taken;
  for (int p = 0; p < kProcesses; ++p) {
    std::ifstream in(out.File("taken" + std::to_string(p)));
    for (std::string line; std::getline(in, line);) taken.push_back(line);
  }
  // Both lists are sorted because the processes take actions in no fixed order.
  std::sort(taken.begin(), taken.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(taken, expected);
}

TEST(NoDialogHost, DialogsEndCancelledAndBoxesDismissedAtOnce) {
  // Created in the parent, and the check after the fork shows that the child's dialogs are still
  // recorded in its transcript.
  testsupport::ScriptedDialogs dialogs;  // for its transcript
  const int code = testsupport::RunForked([] {
    // No script and, in a session of its own, no controlling terminal.
    unsetenv(compat::kDialogScriptVariable);
    // setsid fails in a process that already leads a process group. The return codes 10 to 13 tell
    // which step went wrong.
    if (setsid() < 0) return 10;
    PromptProcedure procedure;
    // With no way to answer, the procedure is never called, so its events stay empty and the
    // result is Cancel's 0.
    if (compat::RunDialog(kPromptDialog, procedure, nullptr) != 0 || !procedure.events.empty()) return 11;
    if (compat::MessageBox(nullptr, "q", "c", compat::kMbYesNo) != compat::kIdNo) return 12;
    if (compat::MessageBox(nullptr, "q", "c", compat::kMbOkCancel) != compat::kIdCancel) return 13;
    return 0;
  });
  EXPECT_EQ(code, 0);
  // The transcript shows the template's own caption and prompt, because OnInitDialog never ran,
  // and "none" as the action of each entry.
  EXPECT_EQ(dialogs.Transcript(),
            (std::vector<ShownDialog>{
                {"dialog 7", "Template caption", "template prompt", "OK | Cancel", "edit", "none", "0"},
                {"message-box", "c", "q", "yes-no", "-", "none", "no"},
                {"message-box", "c", "q", "ok-cancel", "-", "none", "cancel"},
            }));
}

}  // namespace
