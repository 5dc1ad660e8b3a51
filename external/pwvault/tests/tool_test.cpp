// pwvault run as a child process, as a person or a script runs it.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <vector>

#include "vault_fixture.h"

namespace pwvault_test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// What the child left behind: its exit status, or -1 when it did not exit normally, and everything
// it wrote to standard output and standard error.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Puts the tool's path first as argv[0] and ends with the nullptr execv needs; the pointers point
// into args, so args must outlive the returned vector.
std::vector<char*> ArgvOf(std::vector<std::string>& args) {
  args.insert(args.begin(), PWVAULT_TOOL);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// Standard input comes from a file holding input; fileSizeLimit makes the child's
// writes fail beyond that many bytes, as on a full disk.
ToolRun RunTool(std::vector<std::string> args, std::string_view input = {},
                std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  // Files rather than pipes let the parent read the output after waitpid, with no risk of the
  // child blocking on a full pipe.
  testsupport::TempDir io;
  const std::string in = io.File("in"), out = io.File("out"), err = io.File("err");
  WriteBytes(in, input);
  std::vector<char*> argv = ArgvOf(args);
  // argv is built before the fork, so the child only redirects, sets limits and calls execv.
  pid_t pid = fork();
  if (pid == 0) {
    dup2(open(in.c_str(), O_RDONLY), STDIN_FILENO);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    // SIGXFSZ is ignored so that writing past the limit fails with an error the tool can report,
    // instead of killing the tool.
    if (fileSizeLimit) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{*fileSizeLimit, *fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(argv[0], argv.data());
    // _exit skips the exit handlers the child inherited from the test process; 127 marks that
    // execv failed.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // An exit code of -1 covers a child ended by a signal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
}

using Tool = VaultTest;

struct InputCase {
  const char* name;
  std::string input;
  std::string stored;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class ToolSet : public VaultTest, public ::testing::WithParamInterface<InputCase> {};

// Each case gives the bytes expected in the vault: the first line without its \n or \r\n. Those
// bytes must not appear in the vault file.
TEST_P(ToolSet, StoresTheFirstLineOfStandardInput) {
  ToolRun run = RunTool({"set", "transrep", "TAVO_DB.Password"}, GetParam().input);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, IsEmpty());
  Answer answer = Ask("transrep", "TAVO_DB.Password");
  EXPECT_EQ(answer.result, PWVAULT_FOUND);
  EXPECT_EQ(answer.size, static_cast<int32_t>(GetParam().stored.size()));
  EXPECT_EQ(answer.value, GetParam().stored);
  EXPECT_THAT(ReadBytes(paths.vaultFile), Not(HasSubstr(GetParam().stored)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolSet,
    ::testing::Values(InputCase{"Line", "pass word\n", "pass word"}, InputCase{"NoLineEnd", "pass", "pass"},
                      InputCase{"WindowsLineEnd", "pass\r\n", "pass"},
                      InputCase{"OnlyTheFirstLine", "first\nsecond\n", "first"},
                      InputCase{"Windows1251Bytes", "\xCF\xE0\xF0\xEE\xEB\xFC\n", "\xCF\xE0\xF0\xEE\xEB\xFC"}),
    [](const auto& info) { return std::string(info.param.name); });

// forkpty gives the tool a real terminal, so it takes its interactive path; the loop reads until
// the child closes the terminal.
TEST_F(Tool, TerminalInputIsNotEchoed) {
  int terminal = -1;
  std::vector<std::string> args{"set", "transrep", "TAVO_DB.Password"};
  std::vector<char*> argv = ArgvOf(args);
  pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string screen;
  char chunk[256];
  bool typed = false;
  for (;;) {
    ssize_t n = read(terminal, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the tool has ended
    screen.append(chunk, static_cast<std::size_t>(n));
    // Types only after the prompt appears, so the input does not arrive before the tool is waiting
    // for it.
    if (!typed && screen.find("transrep: ") != std::string::npos) {
      ASSERT_EQ(write(terminal, "typed-unseen\n", 13), 13);
      typed = true;
    }
  }
  close(terminal);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
  EXPECT_THAT(screen, HasSubstr("Value of TAVO_DB.Password for transrep: "));
  // The typed text must be stored but must not come back on the screen.
  EXPECT_THAT(screen, Not(HasSubstr("typed-unseen")));
  EXPECT_EQ(Ask("transrep", "TAVO_DB.Password").value, "typed-unseen");
}

// Names given in UTF-8 on the command line are found by lookup with Windows-1251 bytes, and list
// prints them back in UTF-8.
TEST_F(Tool, NamesTypedInUtf8AreKeptInWindows1251) {
  ASSERT_EQ(RunTool({"set", "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82", "DB.Password"}, "v\n").exitCode, 0);
  EXPECT_EQ(Ask("\xEE\xF2\xF7\xB8\xF2", "DB.Password").value, "v");  // "отчёт" in Windows-1251
  EXPECT_EQ(RunTool({"list"}).out, "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82\tDB.Password\n");
}

// list prints application and setting separated by a tab, then the INI path for an INI-specific
// entry, one entry per line in the order stored.
TEST_F(Tool, ListPrintsNamesAndNeverValues) {
  const std::string ini = dir.File("export.ini");
  ASSERT_EQ(RunTool({"set", "transrep", "TAVO_DB.Password"}, "first-secret\n").exitCode, 0);
  ASSERT_EQ(RunTool({"set", "--ini", ini, "transrep", "TAVO_DB.CertPass"}, "second-secret\n").exitCode, 0);
  ToolRun run = RunTool({"list"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "transrep\tTAVO_DB.Password\ntransrep\tTAVO_DB.CertPass\t" + ini + "\n");
  EXPECT_EQ(Ask("transrep", "TAVO_DB.CertPass", ini).result, PWVAULT_FOUND_FOR_INI);
}

// Having no vault folder is not an error for list.
TEST_F(Tool, ListOfNoVaultIsEmpty) {
  ToolRun run = RunTool({"list"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_THAT(run.out, IsEmpty());
}

TEST_F(Tool, RemoveTakesOnlyThatEntry) {
  ASSERT_EQ(RunTool({"set", "transrep", "TAVO_DB.Password"}, "first\n").exitCode, 0);
  ASSERT_EQ(RunTool({"set", "transrep", "TAVO_DB.CertPass"}, "second\n").exitCode, 0);
  EXPECT_EQ(RunTool({"remove", "transrep", "TAVO_DB.Password"}).exitCode, 0);

  EXPECT_EQ(Ask("transrep", "TAVO_DB.Password").result, PWVAULT_FAILED);
  EXPECT_EQ(GetLastError().code, PWVAULT_NOT_STORED);
  EXPECT_EQ(Ask("transrep", "TAVO_DB.CertPass").value, "second");

  // Removing an entry that is already gone exits with 1 and says so on standard error.
  ToolRun again = RunTool({"remove", "transrep", "TAVO_DB.Password"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_THAT(again.err, HasSubstr("no value for setting TAVO_DB.Password"));
}

// An empty first line is refused before anything is created, so no folder exists afterwards.
TEST_F(Tool, NoValueOnStandardInputStoresNothing) {
  ToolRun run = RunTool({"set", "transrep", "TAVO_DB.Password"}, "\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("no value"));
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(Tool, FailedWriteLeavesTheOldVaultAsItWas) {
  ASSERT_EQ(RunTool({"set", "transrep", "TAVO_DB.Password"}, "old-value\n").exitCode, 0);
  const std::string before = ReadBytes(paths.vaultFile);

  // A 20000-byte value with a file size limit of the old vault's size plus 100 makes writing the
  // new vault fail. The old file must stay as it was, and the folder must hold only its two files,
  // with no temporary file left.
  ToolRun run = RunTool({"set", "transrep", "TAVO_DB.CertPass"}, std::string(20000, 'x') + "\n", before.size() + 100);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr(paths.vaultFile));
  EXPECT_EQ(ReadBytes(paths.vaultFile), before);
  EXPECT_EQ(Ask("transrep", "TAVO_DB.Password").value, "old-value");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "a temporary file was left";
}

TEST_F(Tool, HelpGoesToStandardOutput) {
  ToolRun run = RunTool({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_THAT(run.out, HasSubstr("pwvault set [--ini PATH] APPLICATION SETTING"));
}

class ToolUsage : public VaultTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

// Exit code 2 marks a usage error, apart from 1 for a failed operation, and no folder may be
// created.
TEST_P(ToolUsage, WrongCommandLineShowsUsageAndChangesNothing) {
  ToolRun run = RunTool(GetParam(), "value\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, HasSubstr("Usage: pwvault"));
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// No arguments, an unknown command, too few or too many names, an unknown option, --ini without a
// path, and list with an argument.
INSTANTIATE_TEST_SUITE_P(Cases, ToolUsage,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"store", "a", "b"},
                                           std::vector<std::string>{"set", "transrep"},
                                           std::vector<std::string>{"set", "a", "b", "c"},
                                           std::vector<std::string>{"set", "--value", "x", "a", "b"},
                                           std::vector<std::string>{"set", "a", "b", "--ini"},
                                           std::vector<std::string>{"list", "transrep"}));

}  // namespace
}  // namespace pwvault_test
