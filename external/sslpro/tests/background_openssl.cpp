/*
 * Runs openssl as a child process under `timeout 60`, with its stdin fed from one pipe and its
 * stdout and stderr merged into another. ReadMore is the only reader: it waits up to 30 s for
 * output and appends one chunk to output_, and WaitForOutput and FinishOutput loop over it. If a
 * pipe cannot be made, every descriptor stays -1, so reads return false and writes do nothing. The
 * destructor closes stdin, sends SIGTERM, waits for the child to exit, and then closes the output
 * pipe.
 */
#include "background_openssl.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// Handed to posix_spawnp so the child gets the test's environment.
extern char** environ;

namespace sslpro_test {
namespace {

// How long ReadMore waits for new output before it treats the child as finished.
constexpr int kSilenceLimitMs = 30000;

}  // namespace

BackgroundOpenSsl::BackgroundOpenSsl(const std::vector<std::string>& arguments) {
  // The command `{"s_server", "-accept", ...}` becomes `timeout 60 openssl s_server -accept ...`,
  // so openssl is killed after 60 s even if nothing else stops it.
  std::vector<std::string> command = {"timeout", "60", "openssl"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The argv pointers point into command's strings, so command has to outlive the posix_spawnp
  // call.
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0) return;
  if (pipe(from_child) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads from to_child and writes both of its output streams into from_child, so error
  // messages show up in output_ too.
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, to_child[1]);
  posix_spawn_file_actions_addclose(&actions, from_child[0]);
  if (posix_spawnp(&pid_, "timeout", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // With the child's ends closed here, read returns 0 once the child exits, and the child sees end
  // of input when CloseInput runs.
  close(to_child[0]);
  close(from_child[1]);
  input_ = to_child[1];
  output_fd_ = from_child[0];
}

BackgroundOpenSsl::~BackgroundOpenSsl() {
  CloseInput();
  if (pid_ > 0) {
    // waitpid is retried on EINTR so that the child is always collected.
    kill(pid_, SIGTERM);  // timeout(1) passes it on to openssl
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (output_fd_ >= 0) close(output_fd_);
}

bool BackgroundOpenSsl::ReadMore() {
  pollfd ready{output_fd_, POLLIN, 0};
  if (output_fd_ < 0 || poll(&ready, 1, kSilenceLimitMs) <= 0) return false;
  char buffer[4096];
  ssize_t got = read(output_fd_, buffer, sizeof buffer);
  // 0 means the child closed its output and a negative value means an error; both end the reading.
  if (got <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

bool BackgroundOpenSsl::WaitForOutput(std::string_view text) {
  // The whole of output_ is searched, so text that arrived before this call counts at once.
  while (output_.find(text) == std::string::npos) {
    if (!ReadMore()) return false;
  }
  return true;
}

void BackgroundOpenSsl::WriteInput(std::string_view text) {
  while (input_ >= 0 && !text.empty()) {
    ssize_t written = write(input_, text.data(), text.size());
    // An interrupted write is retried. Any other failure stops quietly and the rest of the text is
    // not written.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void BackgroundOpenSsl::CloseInput() {
  if (input_ >= 0) close(input_);
  // The descriptor is set to -1 so that a later call, or the destructor, does not close it a
  // second time.
  input_ = -1;
}

std::string BackgroundOpenSsl::FinishOutput() {
  // Reads until end of output or 30 s of silence. The exit status is never collected here.
  while (ReadMore()) {
  }
  return output_;
}

}  // namespace sslpro_test
