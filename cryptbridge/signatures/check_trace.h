// The trace of CPAPI_CheckData, for diagnosis at a customer's site: numbered
// points appended to "output.log" in the current directory. Whether it is
// written is decided once per process, at the first check.
#pragma once

#include <string_view>

namespace cryptbridge {

// Reads [log_enable] log_enable of the settings file (of "cryptbridge.ini"
// when the path is empty) on the first call only.
void ConfigureCheckTrace(std::string_view settingsPath);

// One line "[MM/DD hh:mm:ss.mmm]<number>\t[label] value", when the trace is on.
void TracePoint(int number, std::string_view label, long value);

}  // namespace cryptbridge
