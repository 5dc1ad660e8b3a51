#pragma once

#include <string>
#include <string_view>

namespace transrep::report {

// Bytes as the report's indented base64 block: every line of at most 72
// characters (54 bytes) on its own line after four tabs, the block ending
// with a line break and two tabs so that the element's end tag closes at the
// element's indentation. A length that is a multiple of 54, zero included,
// ends with one empty line.
std::string EncodeBase64Block(std::string_view bytes);

// The same block, appended to out.
void AppendBase64Block(std::string& out, std::string_view bytes);

}  // namespace transrep::report
