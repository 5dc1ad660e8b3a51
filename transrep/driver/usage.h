// The usage text of the "?" switch.
#pragma once

// Writes the version line and the switch descriptions (UTF-8) to standard output.
void PrintUsage();
