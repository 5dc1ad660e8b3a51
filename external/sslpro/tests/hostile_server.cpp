/*
 * A fixture for tests in which the library's client connects to an `openssl s_server` with
 * certificates made on the command line. SetUp makes an ECDSA CA and a CRL that revokes nothing.
 * IssueWithCommandLine can add any extension text to the certificates it issues. StartServer
 * starts the server on a free port and waits until it is listening. Handshake then connects and
 * runs a library Endpoint over the socket, keeping the error text.
 */
#include "hostile_server.h"

#include "peer_exchange.h"
#include "pse_testing/openssl_cli.h"

namespace sslpro_test {

void HostileServer::SetUp() {
  ASSERT_EQ(SPRO_Init(nullptr), 1);
  ca_ = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kEcdsa);
  // The CRL gets its own folder because the test PKI gives every CRL file the same name.
  ca_crl_ = IssueCrlInFolder(temp_.path(), "ca-current", ca_);
}

void HostileServer::TearDown() {
  // The endpoint's handles are freed while the library is still open, before SPRO_Close.
  client_.reset();
  SPRO_ClearError();
  SPRO_Close(nullptr);
}

testpki::Credentials HostileServer::IssueWithCommandLine(const testpki::Credentials& issuer, const std::string& name,
                                                         long serial, const std::string& extensions) {
  testpki::Credentials issued{temp_.File(name + ".cer"), temp_.File(name + ".key")};
  std::string request = temp_.File(name + ".csr");
  // A fresh, unencrypted P-256 key and request, with the subject /C=RU/O=Test
  // Organization/CN=<name>.
  testpki::CommandResult made =
      testpki::RunOpenSsl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                           issued.key, "-subj", "/C=RU/O=Test Organization/CN=" + name, "-out", request});
  EXPECT_EQ(made.exit_code, 0) << made.output;
  // Signed by the issuer's key with the given serial and a 30-day validity.
  std::vector<std::string> signing = {"x509", "-req", "-in", request, "-CA", issuer.certificate, "-CAkey", issuer.key,
                                      "-set_serial", std::to_string(serial), "-days", "30", "-out", issued.certificate};
  if (!extensions.empty()) {
    // The extension text is written to <name>.ext and passed with -extfile; without text, no
    // -extfile is given.
    std::string file = temp_.File(name + ".ext");
    testsupport::WriteBytes(file, extensions);
    signing.insert(signing.end(), {"-extfile", file});
  }
  testpki::CommandResult signed_by = testpki::RunOpenSsl(signing);
  // A failed signing is reported but does not stop the test; the credentials are returned either
  // way.
  EXPECT_EQ(signed_by.exit_code, 0) << signed_by.output;
  return issued;
}

bool HostileServer::StartServer(const testpki::Credentials& credentials, const std::vector<std::string>& options) {
  // A new port is taken each time a server starts.
  port_ = FreePort();
  std::vector<std::string> arguments = {"s_server", "-accept", "127.0.0.1:" + std::to_string(port_), "-cert",
                                        credentials.certificate, "-key", credentials.key};
  arguments.insert(arguments.end(), options.begin(), options.end());
  server_ = std::make_unique<BackgroundOpenSsl>(arguments);
  // s_server prints ACCEPT once it is listening. This returns false if it exits or stays silent
  // for 30 s first.
  return server_->WaitForOutput("ACCEPT");
}

bool HostileServer::Handshake(const EndpointSetup& setup) {
  socket_ = Connect(port_);
  client_ = std::make_unique<Endpoint>(setup);
  // If the connection fails, no handshake is tried, but the endpoint is still built.
  bool completed = socket_.valid() && HandshakeOverSocket(*client_, socket_);
  // The error text is taken right after the handshake, before TearDown clears it.
  error_ = Endpoint::LastError();
  return completed;
}

EndpointSetup HostileServer::Client(std::vector<std::string> crls, int verify_flags,
                                    std::optional<int> extensions_usage) const {
  // The identity is left empty, so this client has no certificate to offer.
  return {.side = SPRO_CLIENT,
          .trusted_ca = ca_.certificate,
          .crls = std::move(crls),
          .verify_flags = verify_flags,
          .extensions_usage = extensions_usage};
}

}  // namespace sslpro_test
