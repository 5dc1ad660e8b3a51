// The tests of the desktop host: an X server of their own (started once per
// test process), the dialogs forced onto the desktop host, and the transcript
// of what was shown. Without an X server the tests are skipped, saying why.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scripted_dialogs.h"
#include "widget_tree.h"
#include "window_driver.h"
#include "xvfb_server.h"

namespace gtktest {

class GtkHostTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;

  // The transcript's file only: the forced host ignores the script.
  testsupport::ScriptedDialogs dialogs_;

 private:
  static std::optional<std::string>& Display();
  static std::string& NoServerReason();
};

}  // namespace gtktest
