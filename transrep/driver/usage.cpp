/*
 * Prints the usage text, a version line followed by each switch description, every line going
 * through PrintLine, which adds the line break.
 */
#include "driver/usage.h"

#include <cstdarg>
#include <cstdio>

#include "driver/version.h"

namespace {

constexpr const char* kUsageLines[] = {
    "-period<начало периода>-<конец периода>",
    "-periodprevday, задаёт в качестве периода предыдущие сутки",
    "-client<код клиента или маска>",
    "-nouserinfo, если ключ задан, то подавляется создание элемента UserInfo",
    "-status<статус>, где может быть указан один или несколько статусов",
    "-output<имя файла>, где указывается имя создаваемого XML-файла",
    "-ini<имя файла>",
};

__attribute__((format(printf, 1, 2))) void PrintLine(const char* format, ...) {
  char line[4096];
  va_list args;
  va_start(args, format);
  // A line longer than the 4096-byte buffer is cut short by vsnprintf rather than overrunning it.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::printf("%s\n", line);
}

}  // namespace

void PrintUsage() {
  PrintLine("transrep [%s]", GetVersionString().c_str());
  for (const char* line : kUsageLines) PrintLine("%s", line);
  // Flushing sends the text out now instead of whenever the stdout buffer next empties.
  std::fflush(stdout);
}
