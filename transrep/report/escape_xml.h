#pragma once

#include <string>
#include <string_view>

namespace transrep::report {

// Makes a Windows-1251 text safe as XML attribute value or element text, so
// the report stays well-formed whatever the database holds: markup characters
// become entities; tab, line feed and carriage return become &#9; &#10; &#13;.
// XML 1.0 admits no other control character, not even as a reference, so
// those bytes become their Unicode control pictures (0x01 -> &#9217;, U+2401);
// the one byte that Windows-1251 leaves unassigned (0x98) becomes &#152;
// (U+0098), as web browsers decode it. Both are reversible: no Windows-1251
// text holds those characters otherwise.
std::string EscapeXml(std::string_view text);

// The same, appended to out: runs of bytes that need no escaping are copied whole.
void AppendEscapedXml(std::string& out, std::string_view text);

}  // namespace transrep::report
