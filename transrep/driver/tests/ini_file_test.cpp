/*
 * Tests CIniFile reading and key deletion against real files in a temporary folder, and the two
 * helpers TrimBlanks and ReadValueDirect. Each fixture test writes exact bytes with Write before
 * constructing the CIniFile, since the object is given only the path. Short values are expected to
 * match section and key in any case, with blanks trimmed. Long values past a length cut must match
 * section and key exactly. DeleteKey must rewrite only the matching line and leave a read-only
 * file untouched, and file names are checked for their program-folder base and for Windows-1251
 * text naming a UTF-8 file system entry.
 */
#include "driver/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "compat/paths.h"
#include "compat/text1251.h"
#include "driver/ini_direct_parse.h"
#include "temp_dir.h"

namespace {

using Library::Ini::CIniFile;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// 40000 bytes is well above the 31999-byte value that the cut test still expects from the profile
// functions, so any value built on it takes the whole-file path.
const std::string kLong(40000, 'v');
const std::string kCyrillic = "\xC6\xB8\xFF";  // "Жёя" in Windows-1251

class IniFileTest : public testing::Test {
 protected:
  // Writes to the single fixture path and returns it so a test can hand it straight to the
  // constructor; a second call overwrites the same file.
  std::string Write(const std::string& bytes) {
    WriteBytes(path_, bytes);
    return path_;
  }
  TempDir dir_;
  // Relies on dir_ being declared above: members are built in declaration order, so dir_ is
  // constructed before File is called on it.
  std::string path_ = dir_.File("transrep.ini");
};

TEST_F(IniFileTest, ShortValuesComeFromTheProfileFunctionsWithoutRegardToCase) {
  // The file has lower-case section and key while the queries use mixed case, and the log path
  // carries a trailing space that must be trimmed away.
  CIniFile ini(Write("[general]\r\nlogfile = /var/log/t.log \r\nName=abc" + kCyrillic + "\r\n"));
  EXPECT_EQ(ini.ReadString("General", "LogFile", "x"), "/var/log/t.log");
  EXPECT_EQ(ini.ReadString("GENERAL", "name", "x"), "abc" + kCyrillic);
  EXPECT_EQ(ini.ReadString("General", "Absent", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Absent", "LogFile", "dflt"), "dflt");
}

TEST_F(IniFileTest, LongValuesAreReadWholeFromTheFile) {
  // Blanks around the key and tabs around the long value must be trimmed, and the key after it
  // must still be found, so reading the long value cannot swallow the rest of the file.
  CIniFile ini(Write("[General]\r\nShort=1\r\n  Big  = \t" + kLong + kCyrillic + " \t\r\nAfter=2\r\n"));
  EXPECT_EQ(ini.ReadString("General", "Big", "dflt"), kLong + kCyrillic);
  EXPECT_EQ(ini.ReadString("General", "After", "dflt"), "2");
}

TEST_F(IniFileTest, LongValuesNeedTheExactCaseOfSectionAndKey) {
  CIniFile ini(Write("[General]\nBig=" + kLong + "\n"));
  EXPECT_EQ(ini.ReadString("General", "big", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("general", "Big", "dflt"), "dflt");
  // Only the exact spelling of both names returns the whole long value.
  EXPECT_EQ(ini.ReadString("General", "Big", "dflt").size(), kLong.size());
}

TEST_F(IniFileTest, ValuesJustBelowTheCutComeFromTheProfileFunctions) {
  // 31999 bytes is under the cut, so the lower-case key in the file still matches the query Big.
  std::string value(31999, 'w');
  CIniFile ini(Write("[General]\nbig=" + value + "\n"));
  EXPECT_EQ(ini.ReadString("General", "Big", "dflt"), value);
}

TEST_F(IniFileTest, ReadIntTakesTheLeadingNumber) {
  CIniFile ini(Write("[General]\nA=12abc\nB=-7\nC=\nD=x\n"));
  EXPECT_EQ(ini.ReadInt("general", "a", 5), 12);
  EXPECT_EQ(ini.ReadInt("General", "B", 5), -7);
  EXPECT_EQ(ini.ReadInt("General", "C", 5), 5);
  // A value with no leading digits reads as 0, not as the default; only an empty or absent value
  // gives 5.
  EXPECT_EQ(ini.ReadInt("General", "D", 5), 0);
  EXPECT_EQ(ini.ReadInt("General", "Absent", 5), 5);
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
  // A path that was never written makes every read fall back to its default instead of failing.
  CIniFile ini(dir_.File("absent.ini"));
  EXPECT_EQ(ini.ReadString("General", "Big", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInt("General", "A", 3), 3);
}

TEST_F(IniFileTest, DeleteKeyRemovesOnlyThatLine) {
  // The section and key match despite different case, and the CRLF endings of the kept lines must
  // survive byte for byte.
  CIniFile ini(Write("[General]\r\nencoding=1251\r\nKeep=1\r\n"));
  EXPECT_TRUE(ini.DeleteKey("general", "Encoding"));
  EXPECT_EQ(ReadBytes(path_), "[General]\r\nKeep=1\r\n");
}

TEST_F(IniFileTest, DeleteKeyFailsOnAReadOnlyFile) {
  const std::string bytes = "[General]\nencoding=1251\n";
  CIniFile ini(Write(bytes));
  // With the file read-only the rewrite cannot happen, so DeleteKey must report false and leave
  // the bytes as they were.
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  EXPECT_FALSE(ini.DeleteKey("General", "encoding"));
  EXPECT_EQ(ReadBytes(path_), bytes);
}

TEST(IniFileName, RelativeNamesAreTakenFromTheProgramFolder) {
  // Backslashes in a relative name become slashes and the name is joined to the program folder;
  // names starting with a slash, two backslashes or a drive letter stay exactly as given.
  EXPECT_EQ(CIniFile("conf\\a.ini").GetFileName(), compat::GetProgramDir() + "/conf/a.ini");
  EXPECT_EQ(CIniFile("transrep.ini").GetFileName(), compat::GetProgramDir() + "/transrep.ini");
  EXPECT_EQ(CIniFile("/a.ini").GetFileName(), "/a.ini");
  EXPECT_EQ(CIniFile("\\\\server\\share\\a.ini").GetFileName(), "\\\\server\\share\\a.ini");
  EXPECT_EQ(CIniFile("D:\\a.ini").GetFileName(), "D:\\a.ini");
}

TEST(IniFileName, WindowsTextNamesAFileOfTheFileSystem) {
  TempDir dir;
  const std::string folder = "\xEE\xF2\xF7\xB8\xF2\xFB";  // "отчёты" in Windows-1251
  // The folder is created under its UTF-8 name while CIniFile gets the Windows-1251 spelling, so
  // the read succeeds only if the name is converted before the file is opened.
  std::filesystem::create_directory(dir.path() / compat::Cp1251ToUtf8(folder));
  WriteBytes((dir.path() / compat::Cp1251ToUtf8(folder) / "t.ini").string(), "[General]\nA=1\n");

  CIniFile ini(compat::Utf8ToCp1251(dir.path().string()) + "/" + folder + "/t.ini");
  EXPECT_EQ(ini.ReadInt("General", "A", 0), 1);
}

struct TrimCase {
  std::string line;
  std::string trimmed;
};

std::ostream& operator<<(std::ostream& out, const TrimCase& c) { return out << testing::PrintToString(c.line); }

class TrimBlanksTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimBlanksTest, RemovesControlCharactersAndSpacesAtBothEnds) {
  EXPECT_EQ(Library::Ini::TrimBlanks(GetParam().line), GetParam().trimmed);
}

// Bytes 0x01 and 0x1f are stripped like blanks, while bytes from 0xA0 up stay, so Windows-1251
// letters at either end survive.
INSTANTIATE_TEST_SUITE_P(Lines, TrimBlanksTest,
                         testing::Values(TrimCase{"", ""}, TrimCase{" \t\r\n", ""}, TrimCase{"\t a b \r\n", "a b"},
                                         TrimCase{"\x01x\x1f", "x"}, TrimCase{"\xA0\xC0\xFF", "\xA0\xC0\xFF"}));

struct DirectCase {
  std::string file;
  std::string value;
};

std::ostream& operator<<(std::ostream& out, const DirectCase& c) { return out << testing::PrintToString(c.file); }

class DirectParseTest : public testing::TestWithParam<DirectCase> {};

TEST_P(DirectParseTest, FindsTheKeyInTheFirstSectionOfThatName) {
  TempDir dir;
  WriteBytes(dir.File("a.ini"), GetParam().file);
  EXPECT_EQ(Library::Ini::ReadValueDirect(dir.File("a.ini"), "General", "Key", "dflt"), GetParam().value);
}

// Blanks around section, key and value are trimmed; comment lines and lines without = are skipped;
// the value keeps later = signs and quotes; key names must match exactly; only the first General
// section is searched; a line like [x=1 without a closing bracket does not end the section.
INSTANTIATE_TEST_SUITE_P(
    Files, DirectParseTest,
    testing::Values(DirectCase{"[General]\nKey=v\n", "v"}, DirectCase{" [General] \r\n\tKey\t=\t v w \r\n", "v w"},
                    DirectCase{"[General]\n;Key=comment\nKey\nKey=v\n", "v"},
                    DirectCase{"[General]\nKey=a=b\n", "a=b"}, DirectCase{"[General]\nKey=\"q\"\n", "\"q\""},
                    DirectCase{"[General]\nKeys=x\nkey=y\n", "dflt"}, DirectCase{"[General]\n[Other]\nKey=v\n", "dflt"},
                    DirectCase{"[General]\nA=1\n[General]\nKey=v\n", "dflt"},
                    DirectCase{"[Other]\nKey=x\n[General]\nKey=v\n", "v"}, DirectCase{"Key=v\n", "dflt"},
                    DirectCase{"[General]\n[x=1\nKey=v\n", "v"}));

// A path in a missing folder gives the default rather than an error.
TEST(DirectParse, UnreadableFileGivesTheDefault) {
  EXPECT_EQ(Library::Ini::ReadValueDirect("/nonexistent/a.ini", "General", "Key", "dflt"), "dflt");
}

}  // namespace
