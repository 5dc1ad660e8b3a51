// The system's text for an error code.
#pragma once

#include <string>

namespace winsupport {

// The system's text for an errno-style code without a closing line end; for a
// code the system does not know "System error 0x<code>" and false.
bool GetSystemErrorText(int code, std::string& out);

}  // namespace winsupport
