#include <gtest/gtest.h>

#include <filesystem>

#include "compat/text1251.h"
#include "temp_dir.h"
#include "winsupport/own_module.h"
#include "winsupport/path_helpers.h"
#include "winsupport/text_helpers.h"

namespace {

// One input and its expected result, for the helpers taking a single path.
struct PathCase {
  std::string_view input;
  std::string_view expected;
};

TEST(PathHelpers, CombinePathResolvesAgainstTheDirectory) {
  struct Case {
    std::string_view directory, file, expected;
  };
  // Backslashes become /, and "." and ".." are resolved: "/base/bin" + "..\\lib/./prov.dll" gives
  // "/base/lib/prov.dll". An absolute file ignores the directory, and an empty directory leaves
  // the file as it is.
  const Case cases[] = {
      {"/base", "prov.dll", "/base/prov.dll"},
      {"/base", "lib\\prov.dll", "/base/lib/prov.dll"},
      {"/base/bin", "..\\lib/./prov.dll", "/base/lib/prov.dll"},
      {"/base", "/opt/prov.dll", "/opt/prov.dll"},
      {"/base", "/opt\\prov.dll", "/opt/prov.dll"},
      {"", "prov.dll", "prov.dll"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(winsupport::CombinePath(c.directory, c.file), c.expected) << c.directory << " + " << c.file;
  }
}

TEST(PathHelpers, DirectoryOfCutsAtTheLastSeparator) {
  // A file at the root keeps "/" as its directory. A bare drive "C:" gives "C:.", and a name
  // without separator gives an empty text.
  const PathCase cases[] = {
      {"/lib/hub/CipherHub.dll", "/lib/hub"},
      {"C:\\hub\\CipherHub.dll", "C:\\hub"},
      {"/CipherHub.dll", "/"},
      {"C:", "C:."},
      {"CipherHub.dll", ""},
  };
  for (const PathCase& c : cases) EXPECT_EQ(winsupport::DirectoryOf(c.input), c.expected) << c.input;
}

TEST(PathHelpers, FileNameOfIsThePartAfterTheLastSeparatorOrColon) {
  // A drive colon also counts as a separator: "C:prov.dll" gives "prov.dll".
  const PathCase cases[] = {
      {"/lib/prov.dll", "prov.dll"}, {"C:\\lib\\prov.dll", "prov.dll"}, {"C:prov.dll", "prov.dll"}, {"prov.dll", "prov.dll"}};
  for (const PathCase& c : cases) EXPECT_EQ(winsupport::FileNameOf(c.input), c.expected) << c.input;
}

TEST(PathHelpers, MakeAbsolutePathUsesTheBaseDirectory) {
  // ".\\keys", "keys", "\\keys" and "./keys" are all joined to the base, so a leading backslash
  // counts as relative here while a leading / does not. Drive, UNC and /-rooted paths stay
  // unchanged. "..\\keys" and ".keys" give an empty text.
  const PathCase cases[] = {
      {".\\keys", "/base/keys"}, {"keys", "/base/keys"}, {"\\keys", "/base/keys"}, {"./keys", "/base/keys"},
      {"D:\\keys", "D:\\keys"},  {"\\\\srv\\keys", "\\\\srv\\keys"},             {"/keys", "/keys"},
      {"..\\keys", ""},          {".keys", ""},
  };
  for (const PathCase& c : cases) EXPECT_EQ(winsupport::MakeAbsolutePath(c.input, "/base"), c.expected) << c.input;
  // An empty base or an empty input also gives an empty text.
  EXPECT_EQ(winsupport::MakeAbsolutePath("keys", ""), "");
  EXPECT_EQ(winsupport::MakeAbsolutePath("", "/base"), "");
}

TEST(PathHelpers, FilesAreFoundByTheirWindows1251Names) {
  testsupport::TempDir dir;
  const std::string utf8Name = dir.File("Ключи.bin");
  testsupport::WriteBytes(utf8Name, std::string("a\0b", 3));
  // The file is created under its UTF-8 name but looked up by its Windows-1251 name.
  const std::string name = compat::Utf8ToCp1251(utf8Name);

  EXPECT_TRUE(winsupport::FileExists(name));
  // A directory does not count as an existing file.
  EXPECT_FALSE(winsupport::FileExists(dir.path().string()));
  EXPECT_FALSE(winsupport::FileExists(dir.File("absent")));
  // The embedded NUL survives the read, and a missing file gives nullopt rather than an empty
  // text.
  EXPECT_EQ(winsupport::ReadWholeFile(name), std::string("a\0b", 3));
  EXPECT_EQ(winsupport::ReadWholeFile(dir.File("absent")), std::nullopt);
}

TEST(PathHelpers, CurrentDirectoryIsWindows1251Text) {
  testsupport::TempDir dir;
  const std::filesystem::path cyrillic = dir.path() / "Папка";
  std::filesystem::create_directory(cyrillic);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(cyrillic);
  const std::string current = winsupport::CurrentDirectory();
  // The old directory is restored before the check, so a failing expectation cannot leave later
  // tests in the temporary one.
  std::filesystem::current_path(previous);
  EXPECT_EQ(current, compat::Utf8ToCp1251(cyrillic.string()));
}

TEST(OwnModule, IsTheFileThatCarriesTheLibrary) {
  winsupport::AttachOwnModule();
  // The expected name is the canonical path of the running test program.
  EXPECT_EQ(winsupport::OwnModuleFileName(), std::filesystem::canonical("/proc/self/exe").string());
}

TEST(TextHelpers, IsBlankAcceptsOnlyWhiteSpace) {
  EXPECT_TRUE(winsupport::IsBlank(""));
  EXPECT_TRUE(winsupport::IsBlank(" \t\n\v\f\r"));
  EXPECT_FALSE(winsupport::IsBlank("  a "));
}

// The search resumes after each inserted text, so "aaa" with a→aa gives six a's instead of growing
// forever.
TEST(TextHelpers, ReplaceAllReplacesEveryOccurrenceOnce) {
  std::string text = "#a#b##";
  winsupport::ReplaceAll(text, "#", "\"");
  EXPECT_EQ(text, "\"a\"b\"\"");
  text = "aaa";
  winsupport::ReplaceAll(text, "a", "aa");
  EXPECT_EQ(text, "aaaaaa");
}

}  // namespace
