// The program's version text, as the version switch and the report header show it.
#pragma once

#include <string>

// "major.minor.patch.tweak Mmm dd yyyy hh:mm:ss": the project version and the build date and time.
std::string GetVersionString();
