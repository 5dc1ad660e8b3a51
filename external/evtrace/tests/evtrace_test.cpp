/*
 * Tests the event log. Each SetUp points the log at run.log in a fresh temporary directory and
 * sets the debug level to 0. Each test then writes records with devent or error and reads the
 * whole file back.
 */
#include "evtrace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "compat/crash_handlers.h"
#include "temp_dir.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

class Evtrace : public ::testing::Test {
 protected:
  void SetUp() override {
    util_init(log.c_str(), "", "evtrace_test", 0);
    SetDebugLevel(0);
  }
  TempDir dir;
  std::string log = dir.File("run.log");
};

TEST_F(Evtrace, RecordIsOneLineWithTimeProcessAndLevel) {
  // The format's own trailing newline is not doubled: the record must end in exactly one \n.
  devent(0, "Start %s\n", "TRANSREP");
  EXPECT_THAT(ReadBytes(log), MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} "
                                           "\\[[0-9]+\\] L0 Start TRANSREP\n"));
}

TEST_F(Evtrace, RecordsAboveTheDebugLevelAreNotWritten) {
  // Dropped, because SetUp left the level at 0 and only level-0 records pass until it is raised.
  devent(10, "progress %d", 1);
  SetDebugLevel(10);
  devent(10, "progress %d", 2);
  devent(11, "progress %d", 3);
  std::string text = ReadBytes(log);
  EXPECT_THAT(text, Not(HasSubstr("progress 1")));
  EXPECT_THAT(text, HasSubstr("L10 progress 2"));
  EXPECT_THAT(text, Not(HasSubstr("progress 3")));
}

TEST_F(Evtrace, TextsAreConvertedFromWindows1251ToUtf8) {
  devent(0, "%s", "\xCF\xF0\xE8\xE2\xE5\xF2");
  // Each byte above 0x7F becomes two UTF-8 bytes (six in, twelve out). The inner \r\n\t survives,
  // while the trailing \r\n collapses to the record's single \n.
  error("ODBC error: %s\r\n\tSql state=%s\r\n", "\xEE\xF8\xE8\xE1\xEA\xE0", "08001");
  std::string text = ReadBytes(log);
  EXPECT_THAT(text, HasSubstr("L0 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n"));
  EXPECT_THAT(text, HasSubstr("ERROR ODBC error: \xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0\r\n\tSql state=08001\n"));
}

TEST_F(Evtrace, UnwritableLogLosesRecordsAndGoesOn) {
  // With a log in a missing folder, the records below must vanish without stopping the process,
  // and pointing back at run.log must work again.
  util_init((dir.File("no/such/folder") + "/x.log").c_str(), "", "evtrace_test", 0);
  devent(0, "lost");
  error("lost too");
  util_init(log.c_str(), "", "evtrace_test", 0);
  devent(0, "kept");
  EXPECT_THAT(ReadBytes(log), HasSubstr("kept"));
}

using EvtraceDeathTest = Evtrace;

TEST_F(EvtraceDeathTest, FatalSignalWritesCrashRecordWithBacktraceAndFails) {
  for (int sig : compat::kFatalSignals) {
    // Each signal runs in a forked child, which must die by that same signal after printing the
    // crash line. The parent then finds the record appended to the shared log.
    EXPECT_EXIT(
        {
          compat::SetUnhandledExceptionFilter(ExcFilter);
          raise(sig);
        },
        ::testing::KilledBySignal(sig), "CRASH evtrace_test: fatal signal");
    EXPECT_THAT(ReadBytes(log), HasSubstr("fatal signal " + std::to_string(sig)));
  }
  EXPECT_THAT(ReadBytes(log), HasSubstr("evtrace_tests("));  // a backtrace frame of this program
}

TEST_F(EvtraceDeathTest, UncaughtExceptionIsRecordedWithItsText) {
  EXPECT_DEATH(
      {
        compat::SetSeTranslator(seh_translator);
        try {
          throw std::runtime_error("disk on fire");
        } catch (...) {
          std::terminate();  // what happens to an exception that leaves a noexcept frame
        }
      },
      "unhandled exception: disk on fire");
  EXPECT_THAT(ReadBytes(log), HasSubstr("CRASH evtrace_test: unhandled exception: disk on fire"));
}

}  // namespace
