/*
 * Tests RunSettingsUpdate, which deletes keys from the INI file and logs each attempt through
 * evtrace. Each case writes the file, optionally makes it read-only, points the log at a fresh
 * file with util_init, runs the update, then compares the exit code, the log records without their
 * prefixes and the file bytes afterwards. Every case attempts General/encoding; tavo_db/Driver is
 * attempted only when Type in that section is absent or exactly MSSQL. The read-only cases, where
 * each deletion fails, end with exit code 6.
 */
#include "driver/settings_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "evtrace.h"
#include "log_records.h"
#include "temp_dir.h"

namespace {

using Records = std::vector<std::string>;

const std::string kActivated = "Update settings mode activated.";

struct UpdateCase {
  std::string name;
  std::string ini;
  bool readOnly;
  int exitCode;
  Records records;
  std::string iniAfter;  // the file's bytes afterwards
};

std::ostream& operator<<(std::ostream& out, const UpdateCase& c) { return out << c.name; }

class SettingsUpdateTest : public testing::TestWithParam<UpdateCase> {};

TEST_P(SettingsUpdateTest, ErasesTheOutdatedKeysAndLogsEachAttempt) {
  const UpdateCase& c = GetParam();
  testsupport::TempDir dir;
  std::string iniPath = dir.File("transrep.ini");
  std::string logPath = dir.File("transrep.log");
  testsupport::WriteBytes(iniPath, c.ini);
  if (c.readOnly) {
    ASSERT_EQ(chmod(iniPath.c_str(), 0444), 0);
  }
  // Logging goes to this case's file; the call at the end points it away again so later cases do
  // not write there.
  util_init(logPath.c_str(), "", "transrep", 0);

  Library::Ini::CIniFile ini(iniPath);
  EXPECT_EQ(RunSettingsUpdate(ini), c.exitCode);
  EXPECT_EQ(testsupport::LogRecords(logPath), c.records);
  EXPECT_EQ(testsupport::ReadBytes(iniPath), c.iniAfter);
  util_init("", "", "transrep", 0);
}

// Expected bytes for the NoType case: both erased lines are gone and every other line keeps its
// CRLF ending.
const std::string kTail = "[General]\r\nOutput=a.xml\r\n[TAVO_DB]\r\nDataBase=trade\r\n";

// A key that is not in the file, as encoding in the Mssql case, is still logged as erased with
// SUCCESS, and the log spells the section tavo_db whatever case the file uses.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsUpdateTest,
    testing::Values(
        UpdateCase{"NoType",
                   "[General]\r\nencoding=1251\r\nOutput=a.xml\r\n[TAVO_DB]\r\nDriver=SQL Server\r\nDataBase=trade\r\n",
                   false, 0,
                   {kActivated, "Erasing [General/encoding]: SUCCESS.", "Erasing [tavo_db/Driver]: SUCCESS."},
                   kTail},
        UpdateCase{"Mssql",
                   "[General]\r\nOutput=a.xml\r\n[tavo_db]\r\nType=MSSQL\r\ndriver=SQL Server\r\n",
                   false, 0,
                   {kActivated, "Erasing [General/encoding]: SUCCESS.", "Erasing [tavo_db/Driver]: SUCCESS."},
                   "[General]\r\nOutput=a.xml\r\n[tavo_db]\r\nType=MSSQL\r\n"},
        UpdateCase{"Postgres",
                   "[General]\nencoding=1251\n[TAVO_DB]\nType=POSTGRES\nDriver=PostgreSQL ANSI\n", false, 0,
                   {kActivated, "Erasing [General/encoding]: SUCCESS."},
                   "[General]\n[TAVO_DB]\nType=POSTGRES\nDriver=PostgreSQL ANSI\n"},
        // The type must be MSSQL exactly.
        UpdateCase{"LowerCaseMssql", "[TAVO_DB]\nType=mssql\nDriver=X\n", false, 0,
                   {kActivated, "Erasing [General/encoding]: SUCCESS."}, "[TAVO_DB]\nType=mssql\nDriver=X\n"},
        UpdateCase{"ReadOnlyMssql", "[General]\nencoding=1251\n[TAVO_DB]\nDriver=X\n", true, 6,
                   {kActivated, "Erasing [General/encoding]: FAILED.", "Erasing [tavo_db/Driver]: FAILED."},
                   "[General]\nencoding=1251\n[TAVO_DB]\nDriver=X\n"},
        UpdateCase{"ReadOnlyPostgres", "[General]\nencoding=1251\n[TAVO_DB]\nType=POSTGRES\n", true, 6,
                   {kActivated, "Erasing [General/encoding]: FAILED."},
                   "[General]\nencoding=1251\n[TAVO_DB]\nType=POSTGRES\n"}),
    [](const testing::TestParamInfo<UpdateCase>& info) { return info.param.name; });

}  // namespace
