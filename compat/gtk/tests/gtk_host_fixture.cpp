/*
 * Sets up the desktop host for dialog tests. It points GTK at the tests' X server over X11, forces
 * the desktop host and the C.UTF-8 locale, and skips a GtkHostTest with the reason when no server
 * started.
 */
#include "gtk_host_fixture.h"

#include <cstdlib>
#include <optional>

#include "compat/dialog_host.h"

namespace gtktest {

bool UseDesktopHost(std::string& reason) {
  static std::string noServerReason;
  // Function-local statics: StartXvfb runs at the first call only, and later calls reuse its
  // display or its reason.
  static const std::optional<std::string> display = StartXvfb(noServerReason);
  if (!display) {
    reason = noServerReason;
    return false;
  }
  setenv("DISPLAY", display->c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("GDK_BACKEND", "x11", 1);
  // No session bus here: no accessibility bridge, no settings daemon.
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv(compat::kDialogHostVariable, std::string(compat::kHostDesktop).c_str(), 1);
  // With LC_ALL and LC_MESSAGES unset, LANG alone picks the language, so a test can switch it by
  // setting LANG.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "C.UTF-8", 1);
  return true;
}

void GtkHostTest::SetUp() {
  std::string reason;
  if (!UseDesktopHost(reason)) GTEST_SKIP() << reason;
}

}  // namespace gtktest
