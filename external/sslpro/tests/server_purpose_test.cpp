// Our client against servers whose certificates our CA issued for other purposes: only
// a certificate fit for a TLS server may stand for the server, whatever extension
// checks the context was told to make.
#include "hostile_server.h"

namespace sslpro_test {
namespace {

struct PurposeCase {
  const char* name;
  const char* extensions;
  int extensions_usage;  // 0 is what the provider sets on a client
  bool accepted;
};

class ServerPurpose : public HostileServer, public testing::WithParamInterface<PurposeCase> {};

TEST_P(ServerPurpose, OnlyACertificateForATlsServerStandsForTheServer) {
  testpki::Credentials server = IssueWithCommandLine(ca_, "server", 10, GetParam().extensions);
  ASSERT_TRUE(StartServer(server)) << server_->output();

  bool completed = Handshake(Client({ca_crl_}, EndpointSetup{}.verify_flags, GetParam().extensions_usage));
  EXPECT_EQ(completed, GetParam().accepted) << error() << server_->output();
  if (!GetParam().accepted) {
    EXPECT_NE(error().find("unsuitable certificate purpose"), std::string::npos) << error();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, ServerPurpose,
    testing::Values(PurposeCase{"ClientOnlyUnchecked", "extendedKeyUsage=clientAuth\n", 0, false},
                    PurposeCase{"ClientOnlyChecked", "extendedKeyUsage=clientAuth\n", -1, false},
                    PurposeCase{"KeyForCrlsOnlyUnchecked", "keyUsage=critical,cRLSign\n", 0, false},
                    PurposeCase{"ServerUnchecked", "extendedKeyUsage=serverAuth\n", 0, true},
                    PurposeCase{"NoExtensionsUnchecked", "", 0, true},
                    PurposeCase{"NoExtensionsChecked", "", -1, true}),
    [](const testing::TestParamInfo<PurposeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sslpro_test
