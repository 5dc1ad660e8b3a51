// The entry of transrep: console, log, settings and one export run.
#pragma once

// argv holds the arguments in the terminal's encoding (UTF-8). The result is
// the process exit code (see exit_codes.h).
int TransrepMain(int argc, char** argv);
