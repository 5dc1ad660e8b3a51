/*
 * Builds the version text from the four version macros and the compiler's build date and time.
 */
#include "driver/version.h"

#include <cstdio>

std::string GetVersionString() {
  char text[128];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d %s %s", TRANSREP_VERSION_MAJOR, TRANSREP_VERSION_MINOR,
                TRANSREP_VERSION_PATCH, TRANSREP_VERSION_TWEAK, __DATE__, __TIME__);
  return text;
}
