/*
 * Tests the path helpers that let Windows-style names work on Linux: the program's own location,
 * telling absolute names from relative ones, joining a folder with a name, and turning a name into
 * a full path relative to the program's folder.
 */
#include <gtest/gtest.h>

#include "compat/paths.h"

namespace {

TEST(Paths, ProgramFileIsTheTestExecutable) {
  EXPECT_EQ(compat::GetProgramBaseName(), "compat_tests");
  EXPECT_EQ(compat::GetProgramPath(), compat::GetProgramDir() + "/compat_tests");
  EXPECT_TRUE(compat::GetProgramDir().starts_with('/'));
}

struct AbsoluteCase {
  const char* name;
  bool absolute;
};

TEST(Paths, AbsoluteNames) {
  // A leading slash, a double backslash and a drive letter with or without a backslash after the
  // colon count as absolute; a single leading backslash does not, a colon counts only after a
  // single first letter, and an empty name is relative.
  const AbsoluteCase cases[] = {{"/a.ini", true},          {"\\\\server\\share\\a.ini", true},
                                {"D:\\a.ini", true},       {"D:a.ini", true},
                                {"conf\\a.ini", false},    {"\\a.ini", false},
                                {"ab\\c:d", false},       {"", false},
                                {"ab:c", false}};
  for (const auto& c : cases) EXPECT_EQ(compat::IsAbsolutePath(c.name), c.absolute) << c.name;
}

struct CombineCase {
  const char* dir;
  const char* name;
  const char* expected;
};

TEST(Paths, CombineReadsBothSeparatorsAndResolvesDots) {
  // Backslashes in the name become slashes, "." is dropped, each ".." removes one folder and stops
  // at the root, doubled slashes and the folder's trailing slash collapse, and an empty name gives
  // the folder itself.
  const CombineCase cases[] = {{"/opt/tr", "conf\\a.ini", "/opt/tr/conf/a.ini"},
                               {"/opt/tr", "./a.ini", "/opt/tr/a.ini"},
                               {"/opt/tr", "..\\etc\\a.ini", "/opt/etc/a.ini"},
                               {"/opt/tr", "../../../a.ini", "/a.ini"},
                               {"/opt/tr/", "a//b.ini", "/opt/tr/a/b.ini"},
                               {"/opt/tr", "", "/opt/tr"}};
  for (const auto& c : cases) EXPECT_EQ(compat::CombinePath(c.dir, c.name), c.expected) << c.name;
}

TEST(Paths, FullPathKeepsAbsoluteNamesAndJoinsRelativeOnes) {
  std::string dir = compat::GetProgramDir();
  // Relative names are joined to the program's folder, not the current directory; slash-rooted
  // names only have their backslashes turned into slashes, while drive and UNC names come back
  // untouched.
  EXPECT_EQ(compat::MakeFullPath("conf\\a.ini"), dir + "/conf/a.ini");
  EXPECT_EQ(compat::MakeFullPath("/a.ini"), "/a.ini");
  EXPECT_EQ(compat::MakeFullPath("/etc\\a.ini"), "/etc/a.ini");
  EXPECT_EQ(compat::MakeFullPath("D:\\a.ini"), "D:\\a.ini");
  EXPECT_EQ(compat::MakeFullPath("\\\\server\\share\\a.ini"), "\\\\server\\share\\a.ini");
}

}  // namespace
