/*
 * Tests editing INI files in place: deleting and writing keys and sections, and batching edits
 * with ProfileChanges. The expected outputs show that untouched lines keep their bytes and line
 * ends. The permission tests show that a failed edit leaves every byte as it was and reports its
 * cause through errno.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "compat/profile.h"
#include "temp_dir.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

constexpr char kOriginal[] =
    "; kept comment\r\n"
    "[General]\r\n"
    "encoding=1251\r\n"
    "Output=a.xml\r\n"
    "\r\n"
    "[Unknown]\r\n"
    "x=1\r\n"
    "\r\n"
    "[TAVO_DB]\r\n"
    "Driver=SQL Server\r\n"
    "Type=MSSQL\r\n";

class ProfileWrite : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(path, kOriginal); }
  TempDir dir;
  // Declared after dir so that dir already exists when this initializer calls dir.File, since
  // members are initialized in declaration order.
  std::string path = dir.File("transrep.ini");
};

// Section and key names match regardless of case, and the removed line takes its CRLF with it.
TEST_F(ProfileWrite, DeleteKeyRemovesOnlyThatLine) {
  ASSERT_TRUE(compat::DeleteProfileKey("general", "ENCODING", path));
  EXPECT_EQ(ReadBytes(path),
            "; kept comment\r\n[General]\r\nOutput=a.xml\r\n\r\n[Unknown]\r\nx=1\r\n\r\n"
            "[TAVO_DB]\r\nDriver=SQL Server\r\nType=MSSQL\r\n");
}

// Deleting what is not there returns true, for an absent key and for an absent section alike.
TEST_F(ProfileWrite, DeleteOfAbsentKeySucceedsAndChangesNothing) {
  ASSERT_TRUE(compat::DeleteProfileKey("General", "nothing", path));
  ASSERT_TRUE(compat::DeleteProfileKey("NoSection", "nothing", path));
  EXPECT_EQ(ReadBytes(path), kOriginal);
}

// An existing value is replaced on its own line. A new key goes after the section's last entry,
// before the blank line that separates it from the next section. A new section is added at the end
// of the file with CRLF line ends, as the rest of the file has.
TEST_F(ProfileWrite, WriteReplacesExistingAndAppendsNewKeysAtTheEndOfTheSection) {
  ASSERT_TRUE(compat::WritePrivateProfileString("General", "Output", "b.xml", path));
  ASSERT_TRUE(compat::WritePrivateProfileString("General", "Status", "M", path));
  ASSERT_TRUE(compat::WritePrivateProfileString("New", "k", "v", path));
  EXPECT_EQ(ReadBytes(path),
            "; kept comment\r\n[General]\r\nencoding=1251\r\nOutput=b.xml\r\nStatus=M\r\n\r\n"
            "[Unknown]\r\nx=1\r\n\r\n[TAVO_DB]\r\nDriver=SQL Server\r\nType=MSSQL\r\n[New]\r\nk=v\r\n");
  EXPECT_EQ(compat::GetPrivateProfileString("general", "status", "", path), "M");
}

// Writing a section replaces all its entries but keeps the blank line after them; deleting the
// last section removes everything from its header to the end of the file.
TEST_F(ProfileWrite, SectionWritesReplaceAndDelete) {
  ASSERT_TRUE(compat::WritePrivateProfileSection("Unknown", {"a=1", "b=2"}, path));
  ASSERT_TRUE(compat::DeleteProfileSection("tavo_db", path));
  EXPECT_EQ(ReadBytes(path),
            "; kept comment\r\n[General]\r\nencoding=1251\r\nOutput=a.xml\r\n\r\n[Unknown]\r\na=1\r\nb=2\r\n\r\n");
}

// On a read-only file even deleting an absent key fails, although on a writable file the same call
// succeeds without any change.
TEST_F(ProfileWrite, ReadOnlyFileFailsAndKeepsEveryByte) {
  chmod(path.c_str(), 0444);
  EXPECT_FALSE(compat::DeleteProfileKey("General", "encoding", path));
  EXPECT_FALSE(compat::DeleteProfileKey("General", "absent", path));
  EXPECT_FALSE(compat::WritePrivateProfileString("General", "Output", "b.xml", path));
  EXPECT_EQ(ReadBytes(path), kOriginal);
}

// Callers word the failure from errno, as Windows callers do from GetLastError.
TEST_F(ProfileWrite, AFailedWriteTellsWhyThroughErrno) {
  // errno is cleared first so the check sees the value the failing call left: EACCES for a
  // read-only file, ENOENT when the folder does not exist.
  chmod(path.c_str(), 0444);
  errno = 0;
  EXPECT_FALSE(compat::WritePrivateProfileString("General", "Output", "b.xml", path));
  EXPECT_EQ(errno, EACCES);
  errno = 0;
  EXPECT_FALSE(compat::WritePrivateProfileString("General", "Output", "b.xml", dir.File("missing/transrep.ini")));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(ProfileWrite, UnwritableFolderFailsAndKeepsTheFile) {
  // The file stays writable and only its folder loses write access, so the expected failure shows
  // that the edit needs write access to the folder itself.
  chmod(dir.path().c_str(), 0555);
  bool superuser = geteuid() == 0;  // the superuser writes into any folder
  EXPECT_EQ(compat::WritePrivateProfileString("General", "Output", "b.xml", path), superuser);
  // Write access is restored before the file is read and before the temporary folder is removed.
  chmod(dir.path().c_str(), 0755);
  if (!superuser) {
    EXPECT_EQ(ReadBytes(path), kOriginal);
  }
}

TEST_F(ProfileWrite, ReplacementKeepsPermissionsAndLeavesNoTemporaryFiles) {
  // The 0600 mode must survive the edit, and afterwards the folder must hold only the edited file.
  chmod(path.c_str(), 0600);
  ASSERT_TRUE(compat::DeleteProfileKey("General", "encoding", path));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(ProfileWrite, ChangesReachTheFileTogetherAndKeepEveryOtherLine) {
  // All four changes take effect in one apply. Removing a section also removes the blank line
  // after it, and the new section lands at the end of the file.
  ASSERT_TRUE(compat::ProfileChanges()
                  .RemoveKey("general", "ENCODING")
                  .RemoveSection("Unknown")
                  .SetKey("TAVO_DB", "Type", "POSTGRES")
                  .SetKey("New", "k", "v")
                  .ApplyTo(path));
  EXPECT_EQ(ReadBytes(path),
            "; kept comment\r\n[General]\r\nOutput=a.xml\r\n\r\n[TAVO_DB]\r\nDriver=SQL Server\r\nType=POSTGRES\r\n"
            "[New]\r\nk=v\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(ProfileWrite, ChangesToAReadOnlyFileReachItNotAtAll) {
  chmod(path.c_str(), 0444);
  // The apply fails, so no change of the batch reaches the file, not even the section removal
  // listed first.
  EXPECT_FALSE(compat::ProfileChanges().RemoveSection("Unknown").SetKey("General", "Output", "b.xml").ApplyTo(path));
  EXPECT_EQ(ReadBytes(path), kOriginal);
}

// A file this process may write but not read would otherwise be replaced by the edit alone.
TEST_F(ProfileWrite, AFileThatCannotBeReadIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  // Write-only access: neither the single write nor the batch may go ahead without first reading
  // the file.
  chmod(path.c_str(), 0200);
  EXPECT_FALSE(compat::WritePrivateProfileString("General", "Output", "b.xml", path));
  EXPECT_FALSE(compat::ProfileChanges().SetKey("General", "Output", "b.xml").ApplyTo(path));
  // Read access is restored only so that the test can compare the bytes.
  chmod(path.c_str(), 0600);
  EXPECT_EQ(ReadBytes(path), kOriginal);
}

// A delete on an absent file succeeds without creating it, while a write creates it with LF line
// ends.
TEST(ProfileWriteNewFile, WritingCreatesTheFileAndDeletingDoesNot) {
  TempDir dir;
  std::string path = dir.File("new.ini");
  EXPECT_TRUE(compat::DeleteProfileKey("General", "encoding", path));
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(compat::WritePrivateProfileString("General", "Output", "x.xml", path));
  EXPECT_EQ(ReadBytes(path), "[General]\nOutput=x.xml\n");
}

TEST(ProfileWriteNewFile, LastLineWithoutLineEndGetsOneBeforeANewLine) {
  TempDir dir;
  std::string path = dir.File("a.ini");
  WriteBytes(path, "[S]\r\nK=1");
  ASSERT_TRUE(compat::WritePrivateProfileString("S", "L", "2", path));
  // The unterminated K=1 gets CRLF, as the file's other lines have, before L=2 is added.
  EXPECT_EQ(ReadBytes(path), "[S]\r\nK=1\r\nL=2\r\n");
}

TEST(ProfileWriteNewFile, OtherLinesKeepTheirOwnLineEnds) {
  // A Windows file that was added to on Linux, with a stray carriage return.
  TempDir dir;
  std::string path = dir.File("a.ini");
  WriteBytes(path, "[S]\nA=1\r\n\r\r\nB=2\nC=3");
  ASSERT_TRUE(compat::WritePrivateProfileString("S", "B", "4", path));
  ASSERT_TRUE(compat::WritePrivateProfileString("S", "D", "5", path));
  // Only B's value changes. A=1 keeps its CRLF, the CR-only line stays as it is, and the
  // unterminated C=3 and the new D=5 each get a bare LF.
  EXPECT_EQ(ReadBytes(path), "[S]\nA=1\r\n\r\r\nB=4\nC=3\nD=5\n");
}

}  // namespace
