// The provider as an installed program meets it: a client in a folder of its
// own beside the dispatcher, the provider module and whichever crypto
// libraries are installed there, in a process of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "bridge_fixture.h"
#include "child_process.h"
#include "test_certificates.h"

namespace bridgetest {
namespace {

namespace fs = std::filesystem;

const fs::path kBuiltModules = fs::path(CRYPTBRIDGE_MODULE).parent_path();

class InstalledClient {
 public:
  // The client with the dispatcher, the provider and the libraries (file name, installed as built file name).
  explicit InstalledClient(const std::vector<std::pair<const char*, const char*>>& libraries) {
    fs::copy_file(BRIDGE_CLIENT, dir_.path() / "cryptbridge_client");
    fs::create_symlink(CIPHERHUB_MODULE, dir_.path() / "CipherHub.dll");
    fs::create_symlink(CRYPTBRIDGE_MODULE, dir_.path() / "cryptbridge.dll");
    for (const auto& [name, built] : libraries) fs::create_symlink(kBuiltModules / built, dir_.path() / name);
    testsupport::WriteBytes(settings_, hubtest::SettingsText({{kBridgeName, dir_.File("cryptbridge.dll"),
                                                               dir_.File("bridge.ini")}}));
  }

  void WriteProviderSettings(const std::string& text) const { testsupport::WriteBytes(dir_.File("bridge.ini"), text); }

  testsupport::ChildResult Run(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> arguments{settings_};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return testsupport::RunChild(dir_.File("cryptbridge_client"), arguments);
  }

  std::string Folder() const { return dir_.path().string(); }

 private:
  testsupport::TempDir dir_;
  ScriptedDialogs dialogs_{dir_.path()};
  const std::string settings_ = dir_.File("tavocrypto.ini");
};

struct Installation {
  const char* name;
  std::vector<std::pair<const char*, const char*>> libraries;
  std::string message;
};

class MissingLibraryTest : public testing::TestWithParam<Installation> {};

TEST_P(MissingLibraryTest, OperationsThatNeedMessageProNameTheLibrary) {
  const InstalledClient client(GetParam().libraries);

  const testsupport::ChildResult run = client.Run();

  EXPECT_EQ(run.exitCode, 0) << run.standardOutput;
  EXPECT_EQ(run.standardOutput, "GetCertificateVerifyMode\t0\t" + GetParam().message + "\nReloadCertificates\t0\t" +
                                    GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Installed, MissingLibraryTest,
    testing::Values(Installation{"WithoutMessagePro",
                                 {{"sslpro.dll", "sslpro.dll"}},
                                 "Library mespro.dll is not found."},
                    // A library that exports none of the names the provider binds.
                    Installation{"WithAnotherLibraryAsMessagePro",
                                 {{"mespro.dll", "sslpro.dll"}},
                                 "Function from library mespro.dll is not found."}),
    [](const testing::TestParamInfo<Installation>& info) { return info.param.name; });

// How the client leaves: with everything loaded and initialized, or unloaded.
class ProcessExit : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ProcessExit, AClientThatUsedTheProviderEndsCleanly) {
  const InstalledClient client({{"mespro.dll", "mespro.dll"}, {"sslpro.dll", "sslpro.dll"}});
  // Trust lists that Message-PRO holds until the provider's uninitialization ends its starts.
  fs::create_directory(client.Folder() + "/cas");
  fs::copy_file(CliCa().file, client.Folder() + "/cas/ca.cer");
  client.WriteProviderSettings("[signal_com_message_pro_common_settings]\nCAs_path=" + client.Folder() + "/cas\n");

  const testsupport::ChildResult run = client.Run(GetParam());

  EXPECT_EQ(run.exitCode, 0) << run.standardOutput;
  EXPECT_EQ(run.standardOutput, "GetCertificateVerifyMode\t1\t\nReloadCertificates\t1\t\n");
}

INSTANTIATE_TEST_SUITE_P(Client, ProcessExit,
                         testing::Values(std::vector<std::string>{"exit"}, std::vector<std::string>{}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                           return std::string(info.param.empty() ? "UnloadsEverything" : "LeavesEverythingLoaded");
                         });

}  // namespace
}  // namespace bridgetest
