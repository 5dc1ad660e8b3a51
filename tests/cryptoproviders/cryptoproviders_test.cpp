// cryptoproviders as an administrator runs it: the provider list opened on a
// dispatcher settings file, --list printing the registry, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "scripted_dialogs.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildErrors;
using testsupport::ChildResult;
using testsupport::RunChild;

// Paths to the two test provider modules under FAKE_PROVIDER_DIR. The tests below expect
// fake_provider.dll to list as SignalComMessageAndSSLPro, Id 11, usage "sign, cipher", version 1.
// They expect fake_sign_only.dll to list as FakeSignOnly, Id 31, usage "sign", version 0.
const std::string kFakeProvider = std::string(FAKE_PROVIDER_DIR) + "/fake_provider.dll";
const std::string kFakeSignOnly = std::string(FAKE_PROVIDER_DIR) + "/fake_sign_only.dll";

// The table's lines, each cut into its columns (separated by two blanks or more).
std::vector<std::vector<std::string>> TableRows(const std::string& table) {
  // Each input line gives one row, and an empty line gives an empty row. A single blank stays
  // inside a column, so "sign, cipher" and "Settings file" each remain one cell.
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> columns;
    std::size_t start = 0;
    while (start < line.size()) {
      // The column ends at the first run of two blanks. For "Id  Usage" the gap is at 2, so "Id"
      // is taken and the next column starts at 4. A line that begins with two blanks yields an
      // empty first column.
      std::size_t gap = line.find("  ", start);
      columns.push_back(line.substr(start, gap == std::string::npos ? std::string::npos : gap - start));
      if (gap == std::string::npos) break;
      // This skips the whole run of blanks, however long. When blanks trail to the end of the
      // line, find_first_not_of returns npos, and the loop ends because npos is never below
      // line.size().
      start = line.find_first_not_of(' ', gap);
    }
    rows.push_back(columns);
  }
  return rows;
}

// These are the eight headings, in the order the columns are indexed below. Index 6 is Module and
// index 7 is Settings file.
const std::vector<std::string> kHeadings{"Section", "Provider",     "Id",     "Usage",
                                         "Version", "Configurable", "Module", "Settings file"};

// Every test gets a fresh temporary folder, with the settings file path inside it.
class Cryptoproviders : public testing::Test {
 protected:
  // The environment entries are "NAME=value" strings. The refusal cases pass them to blank out the
  // desktop variables.
  ChildResult Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    return RunChild(CRYPTOPROVIDERS_BINARY, args, environment, ChildErrors::kWithOutput);
  }

  testsupport::TempDir dir_;
  // This must stay declared after dir_, because members are initialised in declaration order and
  // it calls dir_.File.
  const std::string settingsPath_ = dir_.File("tavocrypto.ini");
};

// Module paths in the file start at the file's folder, wherever the program is run from.
TEST_F(Cryptoproviders, ListPrintsTheRegistryAsATable) {
  // The module is copied under a relative "modules" folder. The listing must show it as an
  // absolute path inside the settings file's folder, not inside the working directory.
  fs::create_directory(dir_.path() / "modules");
  fs::copy_file(kFakeProvider, dir_.path() / "modules" / "fake_provider.dll");
  testsupport::WriteBytes(settingsPath_,
                          "[CryptoProviders]\nBridge=1\nSigning=1\n[Bridge]\nModule=modules/fake_provider.dll\n"
                          "IniFile=bridge.ini\n[Signing]\nModule=" + kFakeSignOnly + "\n");
  const ChildResult listed = Run({"--list", settingsPath_});
  EXPECT_EQ(listed.exitCode, 0) << listed.standardOutput;
  // The whole table is compared at once. Rows follow the order of the [CryptoProviders] entries,
  // and Bridge's relative IniFile is resolved against the settings file's folder, like its module.
  EXPECT_EQ(TableRows(listed.standardOutput),
            (std::vector<std::vector<std::string>>{
                kHeadings,
                {"Bridge", "SignalComMessageAndSSLPro", "11", "sign, cipher", "1", "yes",
                 dir_.File("modules/fake_provider.dll"), dir_.File("bridge.ini")},
                {"Signing", "FakeSignOnly", "31", "sign", "0", "yes", kFakeSignOnly, "-"},
            }));
}

TEST_F(Cryptoproviders, TheProviderListAddsProvidersToTheFile) {
  // The file starts with Bridge alone, so a third row in the later listing can only come from the
  // dialog session.
  testsupport::WriteBytes(settingsPath_, "[CryptoProviders]\nBridge=1\n[Bridge]\nModule=" + kFakeProvider + "\n");
  testsupport::ScriptedDialogs dialogs;
  // The scripted actions are replayed in order against the dialogs the child shows. They pick
  // kFakeSignOnly as a module and type Signing, which reappears below as the new row's section
  // name.
  dialogs.Queue({"click 1003", "click 1011", "choose " + kFakeSignOnly, "type 1009 Signing", "click 1",
                 "select 1002 1", "click 1"});
  const ChildResult chosen = Run({"--language", "ru", settingsPath_});
  EXPECT_EQ(chosen.exitCode, 0);
  // The child prints the name of the chosen provider, followed by a newline.
  EXPECT_EQ(chosen.standardOutput, "FakeSignOnly\n");
  const std::vector<testsupport::ShownDialog> shown = dialogs.Transcript();
  ASSERT_FALSE(shown.empty());
  // The caption of the last dialog shows that --language ru reached the dialogs.
  EXPECT_EQ(shown.back().caption, "Крипто-провайдеры");

  const ChildResult listed = Run({"--list", settingsPath_});
  const std::vector<std::vector<std::string>> rows = TableRows(listed.standardOutput);
  // The rows are the heading, Bridge, and the added Signing row. The second run reads the file the
  // dialogs changed.
  ASSERT_EQ(rows.size(), 3u) << listed.standardOutput;
  EXPECT_EQ(rows[2][0], "Signing");
  EXPECT_EQ(rows[2][6], kFakeSignOnly);
}

TEST_F(Cryptoproviders, RefusesWhatItCannotDo) {
  const std::string empty = dir_.File("empty.ini");
  // This file holds only a comment line, so it names no providers at all.
  testsupport::WriteBytes(empty, "; no providers yet\n");
  testsupport::WriteBytes(settingsPath_, "[CryptoProviders]\nGone=1\n[Gone]\nModule=" + dir_.File("gone.dll") + "\n");
  // Blank values remove every way of showing a dialog, including the script the other test uses.
  const std::vector<std::string> noDesktop{"DISPLAY=", "WAYLAND_DISPLAY=", "TAVO_DIALOG_SCRIPT=", "TAVO_DIALOG_HOST="};
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    int exitCode;
    std::string said;
  };
  // Exit code 2 marks usage errors. --help gives 0, a missing file or no desktop gives 1, and an
  // empty registry or a failed load still gives 0.
  const Case cases[] = {
      {{"--bogus"}, {}, 2, "usage: cryptoproviders"},
      {{"--filter", "some"}, {}, 2, "usage: cryptoproviders"},
      {{"a.ini", "b.ini"}, {}, 2, "usage: cryptoproviders"},
      {{"--help"}, {}, 0, "usage: cryptoproviders"},
      {{"--list", dir_.File("missing.ini")}, {}, 1, dir_.File("missing.ini") + ": no such settings file"},
      {{settingsPath_}, noDesktop, 1, "no desktop to show the provider list on"},
      {{"--list", empty}, {}, 0, "No crypto providers are registered in " + empty + "."},
      // A provider that does not load is named, and the others are listed.
      {{"--list", "--language", "en", settingsPath_}, {}, 0,
       "Crypto-provider \"" + dir_.File("gone.dll") + "\" was not found."},
  };
  for (const Case& c : cases) {
    const ChildResult result = Run(c.args, c.environment);
    // args[0] is streamed to name the failing case.
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0];
    // The message only has to appear somewhere in the captured output.
    EXPECT_NE(result.standardOutput.find(c.said), std::string::npos) << result.standardOutput;
  }
}

// The demo's registry (scripts/demo-crypto-settings) in an installation: the
// program, the dispatcher and the provider in one folder, the settings beside them.
TEST_F(Cryptoproviders, ListsTheDemosRegistryBesideTheProgram) {
  const fs::path bin = dir_.path() / "bin";
  fs::create_directory(bin);
  const fs::path built = fs::path(CRYPTOPROVIDERS_BINARY).parent_path();
  // The program and its modules are copied into one folder, so the listing must find them from
  // that folder rather than the build tree.
  for (const char* file : {"cryptoproviders", "CipherHub.dll", "cryptbridge.dll", "mespro.dll", "sslpro.dll"}) {
    fs::copy_file(built / file, bin / file);
  }
  const std::string certs = dir_.File("certs");
  // The demo script takes the certificates that the journal generator wrote.
  ASSERT_EQ(RunChild(GENERATE_JOURNAL, {"--certs", certs, "--transactions", "1"}).exitCode, 0);
  ASSERT_EQ(RunChild(DEMO_CRYPTO_SETTINGS, {certs, dir_.File("demo"), bin.string()}).exitCode, 0);

  // No settings file is named here, so the program must find the demo's registry on its own.
  const ChildResult listed = RunChild((bin / "cryptoproviders").string(), {"--list"}, {}, ChildErrors::kWithOutput);
  EXPECT_EQ(listed.exitCode, 0);
  const std::vector<std::vector<std::string>> rows = TableRows(listed.standardOutput);
  ASSERT_EQ(rows.size(), 2u) << listed.standardOutput;
  EXPECT_EQ(rows[0], kHeadings);
  ASSERT_EQ(rows[1].size(), kHeadings.size());
  // Only the first five columns are compared. Configurable, at index 5, is left unchecked.
  EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 5),
            (std::vector<std::string>{"SignalCom", "SignalComMessageAndSSLPro", "11", "sign, cipher", "1"}));
  // The module resolves to the copy in bin, and its settings file lies under demo.
  EXPECT_EQ(rows[1][6], (bin / "cryptbridge.dll").string());
  EXPECT_EQ(rows[1][7], dir_.File("demo/cryptbridge.ini"));
}

}  // namespace
