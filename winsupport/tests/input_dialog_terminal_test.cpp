// The input dialog and a message box on a terminal: the test plays the person
// at a pseudo-terminal of a child program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "compat/dialog_script.h"
#include "compat/text1251.h"
#include "pseudo_terminal.h"
#include "temp_dir.h"

namespace {

// How the title (Windows-1251 in the program) and the prompt appear on the terminal.
constexpr char kPrompt[] = "Ключ: Password for the key: ";

class TerminalDialogs : public testing::Test {
 protected:
  // The child on its own terminal, with no script to take its answers from.
  testsupport::PseudoTerminalChild Start(const char* mode) {
    return testsupport::PseudoTerminalChild(INPUT_DIALOG_CHILD, {resultFile_, mode},
                                            {compat::kDialogScriptVariable, compat::kDialogTranscriptVariable});
  }

  std::string Results() const { return testsupport::ReadBytes(resultFile_); }

  static std::string Answers(const char* dialog, const std::string& value, const char* box) {
    return std::string("dialog=") + dialog + "\nvalue=" + value + "\nbox=" + box + "\n";
  }

  testsupport::TempDir dir_;
  const std::string resultFile_ = dir_.File("results");
};

bool EndedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

TEST_F(TerminalDialogs, APasswordIsReadWithoutEchoAndEnterConfirmsIt) {
  testsupport::PseudoTerminalChild child = Start("password");
  ASSERT_TRUE(child.WaitFor(kPrompt)) << child.shown();
  EXPECT_FALSE(child.Echoes());
  child.Type("пароль 1\n");
  // The terminal shows ONLCR line ends ("\r\n") for what the program writes.
  ASSERT_TRUE(child.WaitFor("Question\r\nSave the key?\r\n(y/n) ")) << child.shown();
  EXPECT_TRUE(child.Echoes());
  child.Type("y\n");
  EXPECT_TRUE(EndedWith(child.Wait(), 0)) << child.shown();
  EXPECT_EQ(Results(), Answers("1", compat::Utf8ToCp1251("пароль 1"), "6"));
  EXPECT_EQ(child.shown().find("пароль"), std::string::npos) << child.shown();
}

TEST_F(TerminalDialogs, APlainTextIsEchoedAndAnUnknownAnswerAskedAgain) {
  testsupport::PseudoTerminalChild child = Start("text");
  ASSERT_TRUE(child.WaitFor(kPrompt)) << child.shown();
  EXPECT_TRUE(child.Echoes());
  child.Type("visible\n");
  ASSERT_TRUE(child.WaitFor("(y/n) ")) << child.shown();
  child.Type("maybe\n");
  ASSERT_TRUE(child.WaitFor("(y/n) ")) << child.shown();
  child.Type("No\n");
  EXPECT_TRUE(EndedWith(child.Wait(), 0)) << child.shown();
  EXPECT_EQ(Results(), Answers("1", "visible", "7"));
  EXPECT_NE(child.shown().find("visible"), std::string::npos);
}

TEST_F(TerminalDialogs, TheEndOfInputCancelsThePromptAndDismissesTheQuestion) {
  testsupport::PseudoTerminalChild child = Start("password");
  ASSERT_TRUE(child.WaitFor(kPrompt)) << child.shown();
  child.Type("\x04");
  ASSERT_TRUE(child.WaitFor("(y/n) ")) << child.shown();
  child.Type("\x04");
  EXPECT_TRUE(EndedWith(child.Wait(), 0)) << child.shown();
  EXPECT_EQ(Results(), Answers("0", "initial", "7"));
}

TEST_F(TerminalDialogs, AnInterruptedPromptGivesTheTerminalItsEchoBack) {
  testsupport::PseudoTerminalChild child = Start("password");
  ASSERT_TRUE(child.WaitFor(kPrompt)) << child.shown();
  ASSERT_FALSE(child.Echoes());
  child.Type("\x03");  // Ctrl-C
  const std::optional<int> status = child.Wait();
  ASSERT_TRUE(status) << child.shown() << "|";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << *status;
  EXPECT_TRUE(child.Echoes());
  EXPECT_EQ(Results(), "");
}

}  // namespace
