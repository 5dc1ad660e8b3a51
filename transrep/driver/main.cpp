/*
 * Passes the arguments to TransrepMain; its result is the exit code.
 */
#include "driver/program_entry.h"

int main(int argc, char** argv) { return TransrepMain(argc, argv); }
