// The channel against a peer we did not write: `openssl s_server` and `openssl
// s_client` on 127.0.0.1, both sides presenting certificates.
#include <gtest/gtest.h>

#include "background_openssl.h"
#include "peer_exchange.h"
#include "temp_dir.h"

namespace sslpro_test {
namespace {

// One row of the parameter table: the key kind for the CA and both parties, whether the openssl
// commands get the engine option, a protocol option appended to them, and the version expected
// after "Protocol version: " in openssl's output. The name becomes the test-name suffix.
struct PeerCase {
  const char* name;
  testpki::KeyKind kind;
  bool engine;                 // GOST needs the engine on the command line
  const char* protocol_option; // "" lets the two sides agree on their own
  const char* negotiated;
};

// Each test gets its own temporary folder and a fresh CA of the case's key kind. SetUp asserts
// that SPRO_Init returns 1 before the CA is made, and TearDown calls SPRO_Close.
class OpenSslPeer : public testing::TestWithParam<PeerCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SPRO_Init(nullptr), 1);
    ca_ = testpki::MakeCa(temp_.path(), "ca", GetParam().kind);
  }
  void TearDown() override { SPRO_Close(nullptr); }

  // openssl takes options after the subcommand, so the engine pair goes in at index 1:
  // {"s_server", "-accept", ...} becomes {"s_server", "-engine", "gost", "-accept", ...}.
  // arguments must hold at least the subcommand. A non-empty protocol option is appended last.
  std::vector<std::string> Command(std::vector<std::string> arguments) const {
    if (GetParam().engine) arguments.insert(arguments.begin() + 1, {"-engine", "gost"});
    if (*GetParam().protocol_option != '\0') arguments.push_back(GetParam().protocol_option);
    return arguments;
  }

  testsupport::TempDir temp_;
  testpki::Credentials ca_;
};

// "-Verify 1" makes s_server demand a client certificate, "-verify_return_error" turns a failed
// check into a failed handshake, and "-rev" echoes each line reversed, which the exchange below
// checks.
TEST_P(OpenSslPeer, OurClientTalksToOpenSslServer) {
  testpki::Credentials server = testpki::Issue(ca_, temp_.path(), "server", GetParam().kind, 10);
  CarrierIdentity client = MakeCarrierIdentity(temp_.path(), "client", ca_, GetParam().kind, 11);
  int port = FreePort();
  BackgroundOpenSsl s_server(Command({"s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                                      server.certificate, "-key", server.key, "-CAfile", ca_.certificate, "-Verify", "1",
                                      "-verify_return_error", "-rev"}));
  // FreePort leaves the port unbound, so the test connects only after s_server prints ACCEPT, i.e.
  // once it has bound the port itself.
  ASSERT_TRUE(s_server.WaitForOutput("ACCEPT")) << s_server.output();
  Socket socket = Connect(port);
  ASSERT_TRUE(socket.valid());

  // The client trusts only our CA and gets one CRL from it with an empty revocation list.
  Endpoint endpoint({.side = SPRO_CLIENT,
                     .identity = client,
                     .trusted_ca = ca_.certificate,
                     .crls = {testpki::IssueCrl(ca_, temp_.path(), {})}});
  ASSERT_TRUE(HandshakeOverSocket(endpoint, socket)) << Endpoint::LastError() << s_server.output();
  ASSERT_TRUE(SendAll(socket, endpoint.Encrypt("hello world\n")));
  EXPECT_EQ(ReceiveLine(endpoint, socket), "dlrow olleh\n") << Endpoint::LastError();
  // The version is read from s_server's own output, so it is what openssl agreed to, not what our
  // side reports.
  EXPECT_TRUE(s_server.WaitForOutput(std::string("Protocol version: ") + GetParam().negotiated)) << s_server.output();
}

// Roles swapped: our endpoint listens and requires a client certificate. The listener exists
// before s_client starts, so its connect finds the port bound. "-brief" keeps s_client's output to
// a short summary plus the data received.
TEST_P(OpenSslPeer, OpenSslClientTalksToOurServer) {
  testpki::Credentials client = testpki::Issue(ca_, temp_.path(), "client", GetParam().kind, 20);
  CarrierIdentity server = MakeCarrierIdentity(temp_.path(), "server", ca_, GetParam().kind, 21);
  // ListenOnFreePort writes the system-chosen port here; it stays 0 if the listener could not be
  // made.
  int port = 0;
  Socket listener = ListenOnFreePort(port);
  ASSERT_TRUE(listener.valid());
  Endpoint endpoint({.side = SPRO_SERVER,
                     .identity = server,
                     .trusted_ca = ca_.certificate,
                     .auth_mode = SPRO_AUTH_REQUIRE,
                     .crls = {testpki::IssueCrl(ca_, temp_.path(), {})}});
  BackgroundOpenSsl s_client(Command({"s_client", "-connect", "127.0.0.1:" + std::to_string(port), "-cert",
                                      client.certificate, "-key", client.key, "-CAfile", ca_.certificate,
                                      "-verify_return_error", "-brief"}));
  Socket connection = Accept(listener);
  ASSERT_TRUE(connection.valid()) << s_client.FinishOutput();

  ASSERT_TRUE(HandshakeOverSocket(endpoint, connection)) << Endpoint::LastError() << s_client.FinishOutput();
  // s_client sends its standard input as application data, so this line arrives at our endpoint as
  // plaintext.
  s_client.WriteInput("ping\n");
  EXPECT_EQ(ReceiveLine(endpoint, connection), "ping\n") << Endpoint::LastError();
  ASSERT_TRUE(SendAll(connection, endpoint.Encrypt("pong\n")));
  EXPECT_TRUE(s_client.WaitForOutput("pong")) << s_client.output();
  EXPECT_NE(s_client.output().find(std::string("Protocol version: ") + GetParam().negotiated), std::string::npos);

  // The certificate handle and the subject string are both released after the comparison.
  SPRO_CERT* peer = SPRO_SslGetPeerCertificate(endpoint.connection());
  char* subject = SPRO_CertGetSubject(peer, SPRO_TEXT_DISPLAY);
  EXPECT_STREQ(subject, "C=RU, O=Test Organization, CN=client");
  SPRO_FreeString(subject);
  SPRO_CertFree(peer);

  // At the end of its input s_client closes the connection properly.
  s_client.CloseInput();
  // result starts as DONE, so if nothing arrives the expectation below fails rather than passing
  // by default.
  std::string plaintext;
  int result = SPRO_RESULT_DONE;
  // Decrypts records until the endpoint reports CLOSED or ReceiveSome comes back empty, at end of
  // stream or after its wait limit.
  for (std::string records = ReceiveSome(connection); !records.empty() && result != SPRO_RESULT_CLOSED;
       records = ReceiveSome(connection)) {
    result = endpoint.DecryptStep(records, plaintext);
  }
  EXPECT_EQ(result, SPRO_RESULT_CLOSED);
}

INSTANTIATE_TEST_SUITE_P(Algorithms, OpenSslPeer,
                         testing::Values(PeerCase{"Gost512", testpki::KeyKind::kGost512, true, "", "TLSv1.2"},
                                         PeerCase{"Gost256", testpki::KeyKind::kGost256, true, "", "TLSv1.2"},
                                         PeerCase{"RsaTls13", testpki::KeyKind::kRsa, false, "", "TLSv1.3"},
                                         PeerCase{"EcdsaTls12", testpki::KeyKind::kEcdsa, false, "-tls1_2", "TLSv1.2"}),
                         [](const testing::TestParamInfo<PeerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sslpro_test
