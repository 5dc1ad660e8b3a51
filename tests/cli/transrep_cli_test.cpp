// The transrep program as an operator runs it: switches, INI file, log file,
// standard output and exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "compat/text1251.h"
#include "driver/version.h"
#include "log_records.h"
#include "temp_dir.h"

namespace {

using testsupport::LogRecords;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Gives each test its own temporary folder for the INI and the log. Every run is pointed at that
// INI, so settings and log records come only from the test's folder.
class TransrepCli : public testing::Test {
 protected:
  // An INI file whose log goes into the test's folder, with the given lines added to [General]
  // and the given further sections.
  void WriteIni(const std::string& general, const std::string& sections = "[TAVO_DB]\nType=Other\n") {
    // LogFile is always the first key of [General], and the general lines follow it. When no
    // sections are given, a [TAVO_DB] section with Type=Other closes the file.
    WriteBytes(iniPath_, "[General]\nLogFile=" + logPath_ + "\n" + general + sections);
  }

  testsupport::ChildResult Run(std::vector<std::string> args) {
    // The path is joined to "-ini" without a space. It goes before every switch the test passes.
    args.insert(args.begin(), "-ini" + iniPath_);
    return testsupport::RunChild(TRANSREP_BINARY, args);
  }

  // The log is never cleared between runs of one test, so the records of all its runs add up.
  std::vector<std::string> Records() const { return LogRecords(logPath_); }

  // True when any record equals the given text exactly. The records before and after it don't
  // matter, unlike tests that compare the whole list.
  bool Logged(const std::string& record) const {
    std::vector<std::string> records = Records();
    return std::find(records.begin(), records.end(), record) != records.end();
  }

  testsupport::TempDir dir_;
  std::string iniPath_ = dir_.File("transrep.ini");
  std::string logPath_ = dir_.File("transrep.log");
};

TEST_F(TransrepCli, VersionSwitchesPrintTheVersionAndLogIt) {
  WriteIni("");
  const std::string line = "transrep[" + GetVersionString() + "]\n";
  // All three spellings, including the capitalised one, are accepted. The "?" after the switch
  // brings no usage text, since the output is only the version line.
  for (const char* arg : {"-v", "-version", "-VERSION"}) {
    testsupport::ChildResult run = Run({"-uid5", arg, "?"});
    EXPECT_EQ(run.exitCode, 0) << arg;
    EXPECT_EQ(run.standardOutput, line) << arg;
  }
  // Three runs leave three records, each the printed line without its newline. "-uid5" and "?" add
  // nothing to the log.
  EXPECT_EQ(Records(), std::vector<std::string>(3, line.substr(0, line.size() - 1)));
}

// Four dot-separated numbers, then a month abbreviation, a day padded to two characters, a
// four-digit year and a time of day.
TEST(Version, IsTheProjectVersionWithBuildDateAndTime) {
  EXPECT_TRUE(std::regex_match(GetVersionString(),
                               std::regex(R"(\d+\.\d+\.\d+\.\d+ [A-Z][a-z][a-z] [ 1-3]\d \d{4} \d\d:\d\d:\d\d)")))
      << GetVersionString();
}

TEST_F(TransrepCli, QuestionMarkPrintsTheUsageInUtf8) {
  WriteIni("");
  // The malformed "-uidx" after "?" doesn't turn the run into a failure: the usage is printed and
  // the exit code is 0.
  testsupport::ChildResult run = Run({"-uid5", "?", "-uidx"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput,
            "transrep [" + GetVersionString() + "]\n"
            "-period<начало периода>-<конец периода>\n"
            "-periodprevday, задаёт в качестве периода предыдущие сутки\n"
            "-client<код клиента или маска>\n"
            "-nouserinfo, если ключ задан, то подавляется создание элемента UserInfo\n"
            "-status<статус>, где может быть указан один или несколько статусов\n"
            "-output<имя файла>, где указывается имя создаваемого XML-файла\n"
            "-ini<имя файла>\n");
  EXPECT_TRUE(Logged("Start TRANSREP"));
}

TEST_F(TransrepCli, UpdateErasesOutdatedKeysOfTheChosenIniFile) {
  WriteIni("encoding=1251\n", "[TAVO_DB]\nDriver=SQL Server\nDataBase=trade\n");
  // "-withsign" before "-update" and "-v" after it neither block the update nor print anything.
  testsupport::ChildResult run = Run({"-withsign", "-update", "-v"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput, "");
  // Only the two outdated keys are gone; the section header keeps its case, while the log names
  // the section in lower case.
  EXPECT_EQ(ReadBytes(iniPath_), "[General]\nLogFile=" + logPath_ + "\n[TAVO_DB]\nDataBase=trade\n");
  EXPECT_EQ(Records(), (std::vector<std::string>{"Update settings mode activated.",
                                                 "Erasing [General/encoding]: SUCCESS.",
                                                 "Erasing [tavo_db/Driver]: SUCCESS."}));
}

TEST_F(TransrepCli, UpdateOfAReadOnlyFileFailsAndLeavesItAsItWas) {
  WriteIni("encoding=1251\n", "[TAVO_DB]\nType=MSSQL\nDriver=SQL Server\n");
  const std::string before = ReadBytes(iniPath_);
  // With the file read-only, each erasure is logged as FAILED. The run still tries the second key
  // before ending with code 6.
  ASSERT_EQ(chmod(iniPath_.c_str(), 0444), 0);
  testsupport::ChildResult run = Run({"-UPDATE"});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(ReadBytes(iniPath_), before);
  EXPECT_EQ(Records(), (std::vector<std::string>{"Update settings mode activated.",
                                                 "Erasing [General/encoding]: FAILED.",
                                                 "Erasing [tavo_db/Driver]: FAILED."}));
}

TEST_F(TransrepCli, VersionBeforeUpdateWinsAndChangesNothing) {
  WriteIni("encoding=1251\n");
  const std::string before = ReadBytes(iniPath_);
  // The version switch comes first, so the run ends after printing it and the update never touches
  // the file.
  testsupport::ChildResult run = Run({"-version", "-update"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput, "transrep[" + GetVersionString() + "]\n");
  EXPECT_EQ(ReadBytes(iniPath_), before);
}

TEST_F(TransrepCli, InvalidUserIdentifierEndsTheRunWithCode6) {
  // "12" passes, while "abc" stops the run; the log names only the bad item, right after "Start
  // TRANSREP".
  WriteIni("UID=12,abc\n", "[TAVO_DB]\nType=auto\n");
  testsupport::ChildResult run = Run({});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(Records(), (std::vector<std::string>{"Start TRANSREP", "Invalid UID [abc]"}));
}

TEST_F(TransrepCli, InvalidUserIdentifierOnTheCommandLine) {
  WriteIni("UID=1\n");
  // The value is split at commas only: "7" passes and the whole item "1;DROP" is named in the log.
  testsupport::ChildResult run = Run({"-ExcludeUID7,1;DROP"});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_TRUE(Logged("Invalid UID [1;DROP]"));
}

TEST_F(TransrepCli, RunWithoutDatabaseSettingsEndsWithCode6) {
  // None of these lines gives a DataBase key. The run fails with code 6 and writes nothing to
  // standard output.
  WriteIni("UID=1,2\nExcludeUID=3\nDebugLevel=0\n[TAVO_DB]\nType=POSTGRES\nServer=127.0.0.1\nUser=u\n");
  testsupport::ChildResult run = Run({"-clientКлиент*", "-status12", "-classesA"});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(run.standardOutput, "");
  std::vector<std::string> records = Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front(), "Start TRANSREP");
  EXPECT_TRUE(Logged("Error: DataBase not specified"));
}

TEST_F(TransrepCli, NumberListItemThatIsNoNumberEndsWithCode6) {
  WriteIni("TransNum=5\n");
  // Order numbers are checked item by item like user identifiers: "12" passes and the second item
  // is named whole.
  testsupport::ChildResult run = Run({"-ordernum12,1;DROP TABLE x"});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_TRUE(Logged("Invalid OrderNum [1;DROP TABLE x]"));
}

TEST_F(TransrepCli, FileNamesMayHoldCyrillicLetters) {
  const std::string folder = "отчёты";
  std::filesystem::create_directory(dir_.path() / folder);
  // Moves the fixture's INI path, so that Run's "-ini" switch points into the Cyrillic folder.
  iniPath_ = (dir_.path() / folder / "transrep.ini").string();
  const std::string logPath = (dir_.path() / folder / "журнал.log").string();
  // The INI file is Windows-1251 text like every setting.
  WriteBytes(iniPath_, compat::Utf8ToCp1251("[General]\nLogFile=" + logPath + "\n"));
  testsupport::ChildResult run = Run({"-v"});
  EXPECT_EQ(run.exitCode, 0);
  // The log is expected under its UTF-8 path, so the Windows-1251 name written in the INI must
  // lead to that same file.
  EXPECT_EQ(LogRecords(logPath), std::vector<std::string>{"transrep[" + GetVersionString() + "]"});
}

}  // namespace
