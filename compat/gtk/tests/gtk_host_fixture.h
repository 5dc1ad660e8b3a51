// The tests of the desktop host: an X server of their own (started once per
// test process), the dialogs forced onto the desktop host, and the transcript
// of what was shown. Without an X server the tests are skipped, saying why.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scripted_dialogs.h"
#include "widget_tree.h"
#include "window_driver.h"
#include "xvfb_server.h"

namespace gtktest {

// Makes the dialogs of this process show on the desktop host, on the tests'
// X server (started at the first call); false, with the reason, when there is
// no server. For fixtures that build on another test's fixture.
bool UseDesktopHost(std::string& reason);

class GtkHostTest : public testing::Test {
 protected:
  void SetUp() override;

  // The transcript's file only: the forced host ignores the script.
  testsupport::ScriptedDialogs dialogs_;
};

}  // namespace gtktest
