/*
 * Installs the handler for each signal of kFatalSignals on its own 64 KiB stack, so even a stack
 * overflow reaches it, and hands std::terminate another handler.
 */
#include "compat/crash_handlers.h"

#include <exception>
#include <vector>

namespace compat {

void SetUnhandledExceptionFilter(FatalSignalHandler handler) {
  static std::vector<char> altStack(1 << 16);
  stack_t ss{};
  ss.ss_sp = altStack.data();
  ss.ss_size = altStack.size();
  sigaltstack(&ss, nullptr);

  struct sigaction sa {};
  sa.sa_sigaction = handler;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
}

void SetSeTranslator(TerminateHandler handler) { std::set_terminate(handler); }

}  // namespace compat
