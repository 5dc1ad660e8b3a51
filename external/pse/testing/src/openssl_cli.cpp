/*
 * Runs the openssl command-line tool under timeout with the given arguments, feeding `input` to
 * its standard input and collecting standard output and standard error into one string. A feeder
 * thread writes the input while the calling thread reads the output, so neither side stalls when a
 * pipe fills. If a pipe or the spawn fails, the result keeps exit code -1 and empty output.
 */
#include "pse_testing/openssl_cli.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace testpki {
namespace {

constexpr const char* kTimeLimitSeconds = "60";

// Writes until all data is out. EINTR is retried; any other error or a zero-length write drops the
// rest silently.
void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

CommandResult RunOpenSsl(const std::vector<std::string>& arguments, std::string_view input) {
  std::vector<std::string> command = {"timeout", kTimeLimitSeconds, "openssl"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of `command`, so command must stay alive until the spawn has
  // happened.
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int to_child[2];
  int from_child[2];
  CommandResult result;
  if (pipe(to_child) != 0) return result;
  if (pipe(from_child) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDERR_FILENO);
  // The child must not keep the write end of its own input, or it would never see end of input
  // after the feeder closes it.
  posix_spawn_file_actions_addclose(&actions, to_child[1]);
  posix_spawn_file_actions_addclose(&actions, from_child[0]);
  pid_t child = -1;
  int spawned = posix_spawnp(&child, "timeout", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends, so the read loop sees end of file once the child side has
  // closed its output.
  close(to_child[0]);
  close(from_child[1]);
  if (spawned != 0) {
    close(to_child[1]);
    close(from_child[0]);
    return result;
  }
  // Writing from a second thread avoids a deadlock when the child fills the output pipe before it
  // has read all its input.
  std::thread feeder([fd = to_child[1], input] {
    WriteAll(fd, input);
    close(fd);
  });
  char buffer[4096];
  ssize_t got = 0;
  // Reads until end of file or a real error, retrying reads interrupted by a signal.
  while ((got = read(from_child[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) result.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(from_child[0]);
  feeder.join();
  int wait_status = 0;
  while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal gives -1. When the time limit stops openssl, the code is timeout's
  // own exit status.
  result.exit_code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return result;
}

}  // namespace testpki
