// A client process that leaves without tidying up, or tidies up in part: the
// provider it initialized is uninitialized exactly once, while the provider
// module's static objects are still alive.
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "hub_client.h"
#include "temp_dir.h"

namespace hubtest {
namespace {

// The ways exit_client leaves (see there).
class ProcessExit : public testing::TestWithParam<const char*> {};

TEST_P(ProcessExit, TheProviderIsUninitializedOnceWithItsStateIntact) {
  testsupport::TempDir dir;
  const std::string settings = dir.File("tavocrypto.ini");
  const std::string providerSettings = dir.File("bridge.ini");
  const std::string record = dir.File("uninitialize.txt");
  testsupport::WriteBytes(settings, SettingsText({{"Bridge", FakeModule("fake_provider.dll"), providerSettings}}));

  const testsupport::ChildResult client = testsupport::RunChild(
      EXIT_CLIENT, {CIPHERHUB_MODULE, settings, "11", GetParam()}, {"FAKE_PROVIDER_RECORD=" + record});

  EXPECT_EQ(client.exitCode, 0) << client.standardOutput;
  EXPECT_EQ(testsupport::ReadBytes(record),
            "uninitialized with its state intact: initialized 1 time(s), settings " + providerSettings + "\n");
}

INSTANTIATE_TEST_SUITE_P(Client, ProcessExit,
                         testing::Values("KeepLoaded", "DeInitProvider", "Unload", "UninitializeAndUnload"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace hubtest
