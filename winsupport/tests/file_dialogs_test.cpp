// The support library's choosers: the filter's extension added to a typed
// name, the limits of what is handed back, the Save chooser's memory of its
// last folder, and the folder chooser's answer.
#include "winsupport/file_dialogs.h"

#include <gtest/gtest.h>

#include "scripted_dialogs.h"

namespace {

using compat::FileFilter;

// Filter 1 carries an extension ("dll"); filter 2 is "*.*", which adds none, and the cases below
// choose one or the other.
const std::vector<FileFilter> kModuleFilters{{"*.dll - libraries", "*.dll"}, {"*.* - all files", "*.*"}};

TEST(FileDialogs, FiltersAreReadFromPairsOfDescriptionAndPattern) {
  EXPECT_EQ(winsupport::FiltersOf("*.cer - certificate files|*.cer|*.pem - PEM|*.pem|*.* - all files|*.*|", '|'),
            (std::vector<FileFilter>{
                {"*.cer - certificate files", "*.cer"}, {"*.pem - PEM", "*.pem"}, {"*.* - all files", "*.*"}}));
  // Length 25 keeps the embedded NULs; after "*.cer" only one '\0' remains, and with no second
  // separator that empty pair is dropped.
  EXPECT_EQ(winsupport::FiltersOf(std::string_view("Certificate Files\0*.cer\0\0", 25), '\0'),
            (std::vector<FileFilter>{{"Certificate Files", "*.cer"}}));
  // A lone description with its separator but no pattern yields no filter.
  EXPECT_EQ(winsupport::FiltersOf("no pattern|", '|'), std::vector<FileFilter>{});
}

TEST(FileDialogs, ATypedNameGetsTheChosenFiltersExtension) {
  struct Case {
    std::string queued;
    std::string path;
    int filterIndex;
  };
  // The cases cover a bare name, a trailing dot, an existing extension kept, a dot only in a
  // folder name, and the "*.*" filter adding nothing. The last case is a 507-character name that
  // reaches exactly kChosenFileMax once ".dll" is added, since the limit applies to the name
  // before completion.
  const Case cases[] = {
      {"choose /mods/prov", "/mods/prov.dll", 1},
      {"choose /mods/prov.", "/mods/prov.dll", 1},
      {"choose /mods/prov.so", "/mods/prov.so", 1},
      {"choose /mods.d/prov", "/mods.d/prov.dll", 1},
      {"choose-filter 2 /mods/prov", "/mods/prov", 2},
      {"choose /mods/" + std::string(winsupport::kChosenFileMax - 10, 'p'),
       "/mods/" + std::string(winsupport::kChosenFileMax - 10, 'p') + ".dll", 1},
  };
  for (const Case& c : cases) {
    testsupport::ScriptedDialogs dialogs;
    dialogs.Queue({c.queued});
    std::string path = "/old/start.dll";
    int filterIndex = 1;
    EXPECT_TRUE(winsupport::SelectFileName(nullptr, "Select DLL module", kModuleFilters, path, filterIndex))
        << c.queued;
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(filterIndex, c.filterIndex) << c.queued;
    const auto shown = dialogs.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "open-file");
    EXPECT_EQ(shown[0].text, "/old/start.dll");  // begun in the path's folder with its name
  }
}

TEST(FileDialogs, ACancelledOrOverlongChoiceLeavesThePathAsItWas) {
  // The overlong case is "/" plus kChosenFileMax characters, one past the limit.
  for (const std::string& queued : {std::string("cancel"), "choose /" + std::string(winsupport::kChosenFileMax, 'p')}) {
    testsupport::ScriptedDialogs dialogs;
    dialogs.Queue({queued});
    std::string path = "/old/start.dll";
    int filterIndex = 2;
    EXPECT_FALSE(winsupport::SelectFileName(nullptr, "t", kModuleFilters, path, filterIndex));
    EXPECT_EQ(path, "/old/start.dll");
    EXPECT_EQ(filterIndex, 2);
  }
}

TEST(FileDialogs, TheSaveChooserStartsWhereItLastSaved) {
  testsupport::ScriptedDialogs dialogs;
  // The three calls consume the three scripted answers in order: a relative choice, a cancel, then
  // an absolute choice.
  dialogs.Queue({"choose keys/request", "cancel", "choose /abs/other.p10"});
  const std::vector<FileFilter> filters{{"requests", "*.p10"}};
  std::string path = "request.p10";
  int filterIndex = 1;
  ASSERT_TRUE(winsupport::SelectSaveFileName(nullptr, "Save", filters, path, filterIndex, "/base"));
  // The returned path stays relative; only the next call's start folder is made absolute against
  // "/base".
  EXPECT_EQ(path, "keys/request.p10");
  path = "next.p10";
  // A cancel returns false and keeps "keys/request.p10" as the remembered path, so the third call
  // starts in the same folder.
  EXPECT_FALSE(winsupport::SelectSaveFileName(nullptr, "Save", filters, path, filterIndex, "/base"));
  ASSERT_TRUE(winsupport::SelectSaveFileName(nullptr, "Save", filters, path, filterIndex, "/base"));
  const auto shown = dialogs.Transcript();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].kind, "save-file");
  EXPECT_EQ(shown[0].text, "/base/request.p10");    // nothing saved yet: the base folder
  EXPECT_EQ(shown[1].text, "/base/keys/next.p10");  // the last folder, made absolute
  EXPECT_EQ(shown[2].text, "/base/keys/next.p10");  // a cancelled chooser changes nothing
}

TEST(FileDialogs, TheFolderChooserAnswersWhetherAFolderIsThere) {
  struct Case {
    std::string queued;
    std::string start;
    bool result;
    std::string path;
  };
  // A chosen folder replaces the start, and a cancel keeps a non-empty start and answers true but
  // answers false with an empty start. "/" plus kChosenFolderMax characters is one too long and
  // empties the path, while one character less fits exactly.
  const Case cases[] = {
      {"choose /keys", "/media", true, "/keys"},
      {"cancel", "/media", true, "/media"},  // the start folder stays and counts
      {"cancel", "", false, ""},
      {"choose /" + std::string(winsupport::kChosenFolderMax, 'k'), "/media", false, ""},
      {"choose /" + std::string(winsupport::kChosenFolderMax - 1, 'k'), "/media", true,
       "/" + std::string(winsupport::kChosenFolderMax - 1, 'k')},
  };
  for (const Case& c : cases) {
    testsupport::ScriptedDialogs dialogs;
    dialogs.Queue({c.queued});
    std::string path = c.start;
    EXPECT_EQ(winsupport::BrowseForFolder(nullptr, "Root", path), c.result) << c.queued.substr(0, 20);
    EXPECT_EQ(path, c.path);
  }
}

}  // namespace
