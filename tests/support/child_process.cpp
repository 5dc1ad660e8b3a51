/*
 * Runs a program with posix_spawn and collects its standard output, and optionally its standard
 * error, through one pipe. RunChild points the pipe's write end at the child's descriptors, builds
 * argv and a merged environment, and spawns the child. It then closes its own write end, reads to
 * end of file and reaps the child. Pipe and SpawnActions release their descriptors and spawn
 * actions on every return path.
 */
#include "child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace testsupport {
namespace {

class Pipe {
 public:
  Pipe() {
    // On failure both ends are -1, which RunChild checks before spawning and the destructor skips.
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    CloseWriteEnd();
    if (fds_[0] >= 0) close(fds_[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int ReadEnd() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }
  // Setting -1 after closing makes a second call, and the one in the destructor, do nothing.
  void CloseWriteEnd() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2];
};

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

std::string ReadAll(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    // An interrupted read is retried; end of file or any other error ends the text.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return out;
    out.append(buffer, static_cast<size_t>(n));
  }
}

// This process's environment, with each NAME=value of `changes` replacing the entry of that NAME.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
  // Example: with PATH=/bin and HOME=/h here and changes HOME=/t and X=1, the child gets
  // PATH=/bin, HOME=/t, X=1, with the changes at the end in their own order.
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const std::string& change : changes) replaced = replaced || nameOf(change) == nameOf(text);
    if (!replaced) entries.push_back(text);
  }
  entries.insert(entries.end(), changes.begin(), changes.end());
  return entries;
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment, ChildErrors errors) {
  ChildResult result;
  Pipe output;
  if (output.ReadEnd() < 0) return result;
  SpawnActions actions;
  posix_spawn_file_actions_adddup2(actions.get(), output.WriteEnd(), STDOUT_FILENO);
  if (errors == ChildErrors::kWithOutput) posix_spawn_file_actions_adddup2(actions.get(), output.WriteEnd(), STDERR_FILENO);
  // After the dup2 copies the child closes both original pipe ends, so the only write ends it
  // keeps are its standard output and, when asked, its standard error.
  posix_spawn_file_actions_addclose(actions.get(), output.ReadEnd());
  posix_spawn_file_actions_addclose(actions.get(), output.WriteEnd());

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  std::vector<std::string> envEntries = ChildEnvironment(environment);
  std::vector<char*> envp;
  // envp points into envEntries, which must stay alive until posix_spawn returns.
  for (std::string& entry : envEntries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // A failed spawn leaves exitCode -1 and no output.
  if (posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), envp.data()) != 0) return result;
  // Without this the parent's own write end keeps the pipe open and ReadAll would never see end of
  // file.
  output.CloseWriteEnd();
  // The output is read fully before waiting, so a child that fills the pipe is not left blocked
  // while the parent waits for it to end.
  result.standardOutput = ReadAll(output.ReadEnd());
  int status = 0;
  // Retried when a signal interrupts it; a child ended by a signal keeps exitCode -1.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace testsupport
