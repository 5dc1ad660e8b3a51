// An X server of the test process's own: Xvfb on a display number it picks
// itself. GTK keeps its connection open until the process ends, so the server
// ends with the process, not before.
#pragma once

#include <optional>
#include <string>

namespace gtktest {

// The display (":<number>") of a server ready for clients; nothing, with the
// reason, when none could be started within a few seconds.
std::optional<std::string> StartXvfb(std::string& reason);

}  // namespace gtktest
