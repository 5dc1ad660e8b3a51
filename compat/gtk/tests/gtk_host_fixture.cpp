#include "gtk_host_fixture.h"

#include <cstdlib>

#include "compat/dialog_host.h"

namespace gtktest {

std::optional<std::string>& GtkHostTest::Display() {
  static std::optional<std::string> display;
  return display;
}

std::string& GtkHostTest::NoServerReason() {
  static std::string reason;
  return reason;
}

void GtkHostTest::SetUpTestSuite() {
  if (!Display()) Display() = StartXvfb(NoServerReason());
}

void GtkHostTest::SetUp() {
  if (!Display()) GTEST_SKIP() << NoServerReason();
  setenv("DISPLAY", Display()->c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("GDK_BACKEND", "x11", 1);
  // No session bus here: no accessibility bridge, no settings daemon.
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv(compat::kDialogHostVariable, std::string(compat::kHostDesktop).c_str(), 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "C.UTF-8", 1);
}

}  // namespace gtktest
