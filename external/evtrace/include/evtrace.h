// evtrace: the event log and crash reporting library of transrep.
// Texts handed in are Windows-1251; the log file is written in UTF-8, one record a line.
#pragma once

#include <csignal>

// Starts the log: later records go to logPath. The second and fourth arguments
// are kept for the callers' sake and unused; programName marks the crash records.
void util_init(const char* logPath, const char* unused, const char* programName, int flags);

// Records whose level is not above this level are written (default 0).
void SetDebugLevel(int level);

// A record of the given level, printf-style.
void devent(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// An error record, always written, printf-style.
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Fatal-signal handler (install with sigaction, SA_SIGINFO): writes a crash record
// with a backtrace and ends the process with a non-zero code.
void ExcFilter(int signal, siginfo_t* info, void* context);

// Terminate handler (install with std::set_terminate): an exception that nothing
// caught gets a crash record with its text, then the process aborts.
void seh_translator();
