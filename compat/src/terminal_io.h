// Lines on the controlling terminal, for the terminal dialog host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace compat {

// Writes the text as it stands; false when the terminal takes it no more.
bool WriteTerminal(int tty, std::string_view text);

// Shows the prompt, then reads one line (without its line end) in the
// terminal's line mode, with the echo on or off. The prompt appears once the
// mode is set, and typing before it is discarded when the echo goes off, so
// nothing typed for a hidden answer is shown. Nothing at end of input (Ctrl-D), on a
// read error, or when a signal that stops or ends a program arrives; the
// terminal's settings are back before such a signal takes effect. Bytes past
// kTerminalLineMax are dropped.
std::optional<std::string> ReadTerminalLine(int tty, std::string_view prompt, bool echo);

inline constexpr std::size_t kTerminalLineMax = 4095;

}  // namespace compat
