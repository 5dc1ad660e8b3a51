/*
 * Tests reading INI files the way the Windows profile functions do. One file with Windows habits
 * is read key by key through a parameterized test, and separate tests cover a missing file, long
 * values, a last line without a line end, integer parsing and reading a whole section. Each test
 * first writes its file into a fresh temporary folder.
 */
#include <gtest/gtest.h>

#include "compat/profile.h"
#include "temp_dir.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteBytes;

// A file as Windows tools write it: CRLF line ends, Windows-1251 bytes,
// comments, blanks around names and values, quoted values.
constexpr char kWindowsIni[] =
    "; settings of the export\r\n"
    "[General]\r\n"
    "  LogFile = trans.log  \r\n"
    "logfile=second.log\r\n"
    "Output=\"out put.xml\"\r\n"
    "Single='quoted'\r\n"
    "Mismatch=\"half'\r\n"
    "Client=\xCA\xEB\xE8\xE5\xED\xF2\r\n"
    "Empty=\r\n"
    "NoEquals line\r\n"
    ";Commented=1\r\n"
    "DebugLevel=12abc\r\n"
    "Negative=-7\r\n"
    "Junk=abc\r\n"
    "[ tavo_db ]\r\n"
    "Type=POSTGRES\r\n"
    "[General]\r\n"
    "Late=never read\r\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

// The default "DEF" marks each case where no entry is found, so it must never appear as a value in
// the file.
TEST_P(ProfileRead, GivesWindowsResult) {
  TempDir dir;
  std::string path = dir.File("a.ini");
  WriteBytes(path, kWindowsIni);
  const ReadCase& c = GetParam();
  EXPECT_EQ(compat::GetPrivateProfileString(c.section, c.key, "DEF", path), c.expected);
}

// Lines without an equals sign and lines starting with a semicolon never match a key, even when
// the key is spelled exactly like the whole line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(ReadCase{"General", "LogFile", "trans.log"},        // blanks trimmed, first line wins
                      ReadCase{"GENERAL", "LOGFILE", "trans.log"},        // names without regard to case
                      ReadCase{"General", "Output", "out put.xml"},       // one pair of quotes removed
                      ReadCase{"General", "Single", "quoted"},
                      ReadCase{"General", "Mismatch", "\"half'"},         // unmatched quotes stay
                      ReadCase{"General", "Client", "\xCA\xEB\xE8\xE5\xED\xF2"},  // Windows-1251 as is
                      ReadCase{"General", "Empty", ""},                   // present but empty: not the default
                      ReadCase{"General", "NoEquals line", "DEF"},
                      ReadCase{"General", "Commented", "DEF"},
                      ReadCase{"General", "Late", "DEF"},                 // only the first section counts
                      ReadCase{"TAVO_DB", "type", "POSTGRES"},            // blanks inside brackets
                      ReadCase{"Missing", "Type", "DEF"}));

// An absent file is not an error: each reader gives its default, and the section reader gives an
// empty list.
TEST(ProfileReadFile, MissingFileReadsAsEmpty) {
  TempDir dir;
  std::string path = dir.File("absent.ini");
  EXPECT_EQ(compat::GetPrivateProfileString("General", "LogFile", "x.log", path), "x.log");
  EXPECT_EQ(compat::GetPrivateProfileInt("General", "DebugLevel", 3, path), 3);
  EXPECT_TRUE(compat::GetPrivateProfileSection("General", path).empty());
}

// A 40000-character value is longer than kProfileValueMax, so only its first kProfileValueMax
// characters come back.
TEST(ProfileReadFile, LongValuesAreCutAt32000Characters) {
  TempDir dir;
  std::string path = dir.File("long.ini");
  std::string value(40000, 'v');
  WriteBytes(path, "[S]\nK=" + value + "\n");
  EXPECT_EQ(compat::GetPrivateProfileString("S", "K", "", path), std::string(compat::kProfileValueMax, 'v'));
}

// The final entry has neither CR nor LF after it and must still be found.
TEST(ProfileReadFile, LastLineWithoutLineEndIsRead) {
  TempDir dir;
  std::string path = dir.File("a.ini");
  WriteBytes(path, "[S]\r\nK=last");
  EXPECT_EQ(compat::GetPrivateProfileString("S", "K", "", path), "last");
}

// The integer is taken from the leading digits, so "12abc" gives 12 and "abc" gives 0; an empty or
// absent value gives the default 5 instead.
TEST(ProfileReadFile, IntegersTakeTheLeadingDecimalValue) {
  TempDir dir;
  std::string path = dir.File("a.ini");
  WriteBytes(path, kWindowsIni);
  EXPECT_EQ(compat::GetPrivateProfileInt("General", "DebugLevel", 5, path), 12);
  EXPECT_EQ(compat::GetPrivateProfileInt("General", "Negative", 5, path), -7);
  EXPECT_EQ(compat::GetPrivateProfileInt("General", "Junk", 5, path), 0);
  EXPECT_EQ(compat::GetPrivateProfileInt("General", "Empty", 5, path), 5);
  EXPECT_EQ(compat::GetPrivateProfileInt("General", "Absent", 5, path), 5);
}

// The section name matches regardless of case; the comment and blank lines are dropped, entries
// keep their inner blanks and quotes, and reading stops at the next section header.
TEST(ProfileReadFile, SectionListsItsEntriesAsTheyStand) {
  TempDir dir;
  std::string path = dir.File("a.ini");
  WriteBytes(path, "[CryptoProviders]\r\n; list\r\n1 = cryptbridge.dll\r\n\r\n2=\"x.dll\"\r\n[Other]\r\n3=y\r\n");
  EXPECT_EQ(compat::GetPrivateProfileSection("cryptoproviders", path),
            (std::vector<std::string>{"1 = cryptbridge.dll", "2=\"x.dll\""}));
}

}  // namespace
