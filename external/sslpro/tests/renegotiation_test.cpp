// Our client does not renegotiate: a TLS 1.2 server's request for a new handshake
// (s_server's "r" command) is answered with a no_renegotiation warning.
#include "hostile_server.h"
#include "peer_exchange.h"

namespace sslpro_test {
namespace {

constexpr int kNoRenegotiationWarning = (1 << 8) | 100;

TEST_F(HostileServer, ClientDeclinesTheServersRenegotiation) {
  testpki::Credentials server = IssueWithCommandLine(ca_, "server", 10, "extendedKeyUsage=serverAuth\n");
  ASSERT_TRUE(StartServer(server, {"-tls1_2"})) << server_->output();
  ASSERT_TRUE(Handshake(Client({ca_crl_}))) << error();

  server_->WriteInput("r\n");
  std::string request = ReceiveSome(socket_);
  ASSERT_FALSE(request.empty()) << server_->output();
  std::string plaintext;
  int alert = 0;
  EXPECT_EQ(client_->DecryptStep(request, plaintext, &alert), SPRO_RESULT_DONE) << Endpoint::LastError();
  EXPECT_TRUE(plaintext.empty());
  ASSERT_EQ(alert, kNoRenegotiationWarning);
  EXPECT_EQ(SPRO_SslIsAlertFatal(alert), 0);

  ASSERT_TRUE(SendAll(socket_, client_->PendingOutput()));
  EXPECT_TRUE(server_->WaitForOutput("no renegotiation")) << server_->output();
}

}  // namespace
}  // namespace sslpro_test
