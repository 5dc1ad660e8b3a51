// The example program channel_copy: a server and a client, each a process of
// its own with its own key carrier, carry a few megabytes each way over
// 127.0.0.1 through the dispatcher and cryptbridge, and agree on what arrived.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "channel_fixture.h"
#include "child_process.h"

namespace channeltest {
namespace {

constexpr char kTimeout[] = "/usr/bin/timeout";

class ChannelCopyExample : public testing::Test {
 protected:
  // The dispatcher settings of one side, naming cryptbridge with that side's channel settings.
  std::string SideSettings(const std::string& side, const CarrierIdentity& identity) const {
    const std::string providerSettings = temp_.File(side + ".ini");
    testsupport::WriteBytes(providerSettings, "[SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS]\nPSE_PATH=" + identity.carrier +
                                                  "\nCIPHER_CERT_FILE_NAME=" + identity.certificate +
                                                  "\nTRUSTED_CA_CERT_FILE_NAME=" + Pki().ca.certificate +
                                                  "\nCRL_FILE_NAME=" + Pki().crl + "\n");
    const std::string hubSettings = temp_.File(side + "-tavocrypto.ini");
    testsupport::WriteBytes(hubSettings, hubtest::SettingsText({{bridgetest::kBridgeName, CRYPTBRIDGE_MODULE,
                                                                 providerSettings}}));
    return hubSettings;
  }

  std::string DataFile(const std::string& name, std::size_t size, unsigned seed) const {
    std::string bytes(size, '\0');
    for (std::size_t index = 0; index < size; ++index) {
      seed = seed * 1103515245u + 12345u;
      bytes[index] = static_cast<char>(seed >> 16);
    }
    const std::string file = temp_.File(name);
    testsupport::WriteBytes(file, bytes);
    return file;
  }

  testsupport::TempDir temp_;
  bridgetest::ScriptedDialogs dialogs_{temp_.path()};
};

TEST_F(ChannelCopyExample, ServerAndClientCarryMegabytesBothWaysUnchanged) {
  const std::string serverHub = SideSettings("server", Pki().server);
  const std::string clientHub = SideSettings("client", Pki().client);
  const std::string serverSends = DataFile("server-sends", 3 * 1024 * 1024 + 17, 1);
  const std::string clientSends = DataFile("client-sends", 2 * 1024 * 1024 + 5, 2);
  const std::string serverReceived = temp_.File("server-received");
  const std::string clientReceived = temp_.File("client-received");
  // Each side types its carrier's password once.
  const std::string password = "ok " + std::string(sslpro_test::kCarrierPassword);
  dialogs_.Queue({password, password});
  const std::string port = std::to_string(sslpro_test::FreePort());

  testsupport::ChildResult server;
  std::thread serverThread([&] {
    server = testsupport::RunChild(kTimeout, {"120", CHANNEL_COPY, "server", port, serverHub, serverSends,
                                              serverReceived});
  });
  const testsupport::ChildResult client =
      testsupport::RunChild(kTimeout, {"120", CHANNEL_COPY, "client", port, clientHub, clientSends, clientReceived});
  serverThread.join();

  ASSERT_EQ(server.exitCode, 0) << server.standardOutput;
  ASSERT_EQ(client.exitCode, 0) << client.standardOutput;
  EXPECT_TRUE(testsupport::ReadBytes(serverReceived) == testsupport::ReadBytes(clientSends));
  EXPECT_TRUE(testsupport::ReadBytes(clientReceived) == testsupport::ReadBytes(serverSends));
  // What one side says it sent, the other says it received, checksum and all.
  const auto line = [](const std::string& output, const std::string& start) {
    const std::size_t at = output.find(start);
    return at == std::string::npos ? std::string() : output.substr(at + start.size(), output.find('\n', at) - at - start.size());
  };
  EXPECT_EQ(line(client.standardOutput, "sent "), line(server.standardOutput, "received "));
  EXPECT_EQ(line(server.standardOutput, "sent "), line(client.standardOutput, "received "));
  EXPECT_THAT(line(client.standardOutput, "sent "), testing::StartsWith("2097157 bytes, SHA-256 "));
}

}  // namespace
}  // namespace channeltest
