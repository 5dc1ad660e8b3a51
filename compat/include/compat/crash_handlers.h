// What stands in for the Windows unhandled-exception filter and the structured
// exception translator.
#pragma once

#include <csignal>

namespace compat {

using FatalSignalHandler = void (*)(int, siginfo_t*, void*);
using TerminateHandler = void (*)();

// The fatal signals a crash report is written for.
inline constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Installs the handler for every fatal signal, on a stack of its own so that a
// stack overflow can still be reported.
void SetUnhandledExceptionFilter(FatalSignalHandler handler);

// Installs the handler that reports an exception nothing caught.
void SetSeTranslator(TerminateHandler handler);

}  // namespace compat
