// Channel contexts of the module against peers we did not write: `openssl
// s_server` and `openssl s_client` on 127.0.0.1, both sides presenting
// certificates, with GOST suites (TLS 1.2, through the engine) and with RSA
// and ECDSA (TLS 1.3); and the peers the channel must refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "background_openssl.h"
#include "channel_fixture.h"

namespace channeltest {
namespace {

using sslpro_test::BackgroundOpenSsl;
using sslpro_test::Socket;
using testing::HasSubstr;
using testing::StartsWith;

// Bounds the reads in ReceiveUntil so a peer that keeps sending without the wanted text cannot
// hold a test forever.
constexpr int kReceiveRounds = 50;

// What came from the peer until the wanted text did, or the call that failed.
struct Received {
  std::string data;
  // The last decrypt result, kept so a failed call's status and error can be checked or reported.
  CallResult last;
};

struct PeerCase {
  const char* name;
  testpki::KeyKind kind;
  bool engine;  // GOST needs the engine on the command line
  // The protocol version text that openssl prints after "Protocol version: " when the handshake
  // succeeds.
  const char* negotiated;
};

// A PKI of one key kind: our CA with its CRL, our carriers and the openssl peer's credentials.
struct KindPki {
  testpki::Credentials ca;
  std::string crl;
  CarrierIdentity ours;
  testpki::Credentials peer;
};

class ChannelPeerTest : public ChannelTest {
 protected:
  // Our carrier and the openssl peer get serials 201 and 202 from one fresh CA, with a CRL issued
  // by that CA.
  KindPki MakePki(testpki::KeyKind kind) const {
    KindPki pki;
    pki.ca = testpki::MakeCa(dir_.path(), "peer-ca", kind);
    pki.crl = sslpro_test::IssueCrlInFolder(dir_.path(), "peer-crl", pki.ca);
    pki.ours = sslpro_test::MakeCarrierIdentity(dir_.path(), "ours", pki.ca, kind, 201);
    pki.peer = testpki::Issue(pki.ca, dir_.path(), "peer", kind, 202);
    return pki;
  }

  // s_server presenting the credentials and asking for our certificate from the CA; true once it listens.
  bool StartServer(const testpki::Credentials& credentials, const std::string& caFile, bool engine) {
    port_ = sslpro_test::FreePort();
    // -Verify 1 makes s_server demand a client certificate, -verify_return_error makes a failed
    // check end the handshake, and -rev sends each line back reversed and closes the connection on
    // CLOSE.
    std::vector<std::string> arguments{"s_server", "-accept", "127.0.0.1:" + std::to_string(port_), "-cert",
                                       credentials.certificate, "-key", credentials.key, "-CAfile", caFile,
                                       "-Verify", "1", "-verify_return_error", "-rev"};
    // The engine option goes right after the command name, before the other options.
    if (engine) arguments.insert(arguments.begin() + 1, {"-engine", "gost"});
    server_ = std::make_unique<BackgroundOpenSsl>(arguments);
    // s_server prints ACCEPT once it listens; false means it never got that far, and its output
    // explains why.
    return server_->WaitForOutput("ACCEPT");
  }

  // s_client connecting to our listener, presenting the credentials when given.
  void StartClient(int port, const testpki::Credentials* credentials, const std::string& caFile, bool engine) {
    // -brief makes s_client print a short connection summary, including the protocol version line
    // the tests look for.
    std::vector<std::string> arguments{"s_client", "-connect", "127.0.0.1:" + std::to_string(port), "-CAfile",
                                       caFile, "-verify_return_error", "-brief"};
    if (credentials != nullptr) {
      arguments.insert(arguments.end(), {"-cert", credentials->certificate, "-key", credentials->key});
    }
    if (engine) arguments.insert(arguments.begin() + 1, {"-engine", "gost"});
    client_ = std::make_unique<BackgroundOpenSsl>(arguments);
  }

  // Plaintext from the peer until it holds the text, the peer goes quiet or a call fails.
  Received ReceiveUntil(CpdCryptoContext context, const Socket& socket, std::string_view text) {
    Received received;
    // Reading stops at the text, after kReceiveRounds rounds, on an empty read or on the first
    // decrypt that does not return kDone.
    for (int round = 0; round < kReceiveRounds && received.data.find(text) == std::string::npos; ++round) {
      const std::string records = sslpro_test::ReceiveSome(socket);
      if (records.empty()) break;
      received.last = Decrypt(context, records);
      if (received.last.status != kDone) break;
      received.data += received.last.output;
    }
    return received;
  }

  // After a close, what the peer sends next is no data either.
  void ExpectClosed(CpdCryptoContext context, const Socket& socket) {
    // The wanted text is never sent, so the loop runs until the peer's close alert makes the
    // decrypt fail.
    const Received received = ReceiveUntil(context, socket, "never sent");
    EXPECT_EQ(received.last.status, kFailed);
    EXPECT_EQ(received.last.error, "SSLPro_DeCryptData : #8080: the peer closed the connection");
    // A hand-made application data record: type 0x17, version 3.3, length 0x0010, that is 16
    // bytes, then 16 bytes of body; after the close even this must fail with #8080.
    const CallResult after = Decrypt(context, std::string("\x17\x03\x03\x00\x10", 5) + std::string(16, 'x'));
    EXPECT_EQ(after.status, kFailed);
    EXPECT_THAT(after.error, StartsWith("SSLPro_DeCryptData : #8080: "));
  }

  int port_ = 0;
  std::unique_ptr<BackgroundOpenSsl> server_;
  std::unique_ptr<BackgroundOpenSsl> client_;
};

// Each parameter runs both directions with one key kind.
class ChannelWithOpenSsl : public ChannelPeerTest, public testing::WithParamInterface<PeerCase> {};

TEST_P(ChannelWithOpenSsl, OurClientTalksToOpenSslServerAndSeesItClose) {
  const KindPki pki = MakePki(GetParam().kind);
  ASSERT_TRUE(StartServer(pki.peer, pki.ca.certificate, GetParam().engine)) << server_->output();
  CpdCryptoContext client = NewChannel(kClientUsage, RecordFor(pki.ours, pki.ca.certificate, pki.crl));
  ASSERT_NE(client, nullptr);
  const Socket socket = sslpro_test::Connect(port_);
  ASSERT_TRUE(socket.valid());
  CallResult last;
  ASSERT_TRUE(HandshakeOverSocket(client, socket, &last)) << last.error << server_->output();

  const CallResult records = Encrypt(client, "hello world\n");
  ASSERT_EQ(records.status, kDone) << records.error;
  ASSERT_TRUE(sslpro_test::SendAll(socket, records.output));
  const Received reply = ReceiveUntil(client, socket, "\n");
  // -rev turns "hello world" into "dlrow olleh", keeping the newline at the end.
  EXPECT_EQ(reply.data, "dlrow olleh\n") << reply.last.error;
  EXPECT_TRUE(server_->WaitForOutput(std::string("Protocol version: ") + GetParam().negotiated)) << server_->output();

  // The reversing server closes the connection properly when told to.
  ASSERT_TRUE(sslpro_test::SendAll(socket, Encrypt(client, "CLOSE\n").output));
  ExpectClosed(client, socket);
}

TEST_P(ChannelWithOpenSsl, OpenSslClientTalksToOurServerAndClosesIt) {
  const KindPki pki = MakePki(GetParam().kind);
  UseRecordingValidator();
  CpdCryptoContext server = NewChannel(kServerUsage, RecordFor(pki.ours, pki.ca.certificate, pki.crl));
  ASSERT_NE(server, nullptr);
  int port = 0;
  const Socket listener = sslpro_test::ListenOnFreePort(port);
  ASSERT_TRUE(listener.valid());
  StartClient(port, &pki.peer, pki.ca.certificate, GetParam().engine);
  const Socket connection = sslpro_test::Accept(listener);
  ASSERT_TRUE(connection.valid()) << client_->FinishOutput();
  CallResult last;
  ASSERT_TRUE(HandshakeOverSocket(server, connection, &last)) << last.error << client_->FinishOutput();
  // The validator saw the peer once, and its recorded text at position 1 is the peer certificate's
  // subject.
  ASSERT_EQ(validator_.calls, 1);
  EXPECT_EQ(validator_.texts[1], "C=RU, O=Test Organization, CN=peer");

  client_->WriteInput("ping\n");
  const Received ping = ReceiveUntil(server, connection, "\n");
  EXPECT_EQ(ping.data, "ping\n") << ping.last.error;
  ASSERT_TRUE(sslpro_test::SendAll(connection, Encrypt(server, "pong\n").output));
  EXPECT_TRUE(client_->WaitForOutput("pong")) << client_->output();
  EXPECT_THAT(client_->output(), HasSubstr(std::string("Protocol version: ") + GetParam().negotiated));

  // At the end of its input s_client closes the connection properly.
  client_->CloseInput();
  ExpectClosed(server, connection);
}

// GOST needs the engine and negotiates TLS 1.2; RSA and ECDSA run without it and reach TLS 1.3;
// each case's name becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P(Algorithms, ChannelWithOpenSsl,
                         testing::Values(PeerCase{"Gost512", testpki::KeyKind::kGost512, true, "TLSv1.2"},
                                         PeerCase{"Rsa", testpki::KeyKind::kRsa, false, "TLSv1.3"},
                                         PeerCase{"Ecdsa", testpki::KeyKind::kEcdsa, false, "TLSv1.3"}),
                         [](const testing::TestParamInfo<PeerCase>& info) { return info.param.name; });

class ChannelRefusals : public ChannelPeerTest {};

TEST_F(ChannelRefusals, OurClientRefusesServersItCannotTrustAndIsRefusedByOneThatCannotTrustIt) {
  const GostPki& pki = Pki();
  const testpki::Credentials good = testpki::Issue(pki.ca, dir_.path(), "good", testpki::KeyKind::kGost512, 301);
  struct Case {
    const char* name;
    testpki::Credentials server;
    std::string serverTrusts;
    const char* detail;
  };
  const Case cases[] = {
      {"server from an untrusted CA", testpki::Issue(pki.otherCa, dir_.path(), "foreign", testpki::KeyKind::kGost512, 302),
       pki.ca.certificate, "unable to get local issuer certificate"},
      {"expired server", testpki::Issue(pki.ca, dir_.path(), "stale", testpki::KeyKind::kGost512, 303, {-60, -1}),
       pki.ca.certificate, "certificate has expired"},
      // The GOST PKI's CRL revokes serial 103; this certificate of the CA carries it too.
      {"revoked server", testpki::Issue(pki.ca, dir_.path(), "struck", testpki::KeyKind::kGost512, 103),
       pki.ca.certificate, "certificate revoked"},
      {"server that does not trust our CA", good, pki.otherCa.certificate, "alert unknown ca"},
  };
  for (const Case& test : cases) {
    // Each case starts its own server on a new free port.
    ASSERT_TRUE(StartServer(test.server, test.serverTrusts, true)) << test.name << server_->output();
    CpdCryptoContext client = NewChannel(kClientUsage, RecordFor(pki.client, pki.ca.certificate, pki.crl));
    ASSERT_NE(client, nullptr);
    const Socket socket = sslpro_test::Connect(port_);
    ASSERT_TRUE(socket.valid()) << test.name;
    CallResult last;
    EXPECT_FALSE(HandshakeOverSocket(client, socket, &last)) << test.name;
    EXPECT_EQ(last.status, kFailed) << test.name;
    EXPECT_THAT(last.error, StartsWith("CPAPI_HandShake : #6010: ")) << test.name;
    EXPECT_THAT(last.error, HasSubstr(test.detail)) << test.name;
    // Freeing the context and resetting the server pointer end this case before the next server
    // starts.
    FreeChannel(client);
    server_.reset();
  }
}

TEST_F(ChannelRefusals, OurServerRefusesClientsWithoutCertificateOrThatTheValidatorRejects) {
  const GostPki& pki = Pki();
  const testpki::Credentials peer = testpki::Issue(pki.ca, dir_.path(), "peer", testpki::KeyKind::kGost512, 304);
  UseRecordingValidator();
  struct Case {
    const char* name;
    const testpki::Credentials* credentials;
    bool accept;
    const char* error;  // the beginning
    const char* detail;
  };
  // Without a certificate the handshake itself fails; when the validator refuses, its refusal text
  // starts the message.
  const Case cases[] = {
      {"client without certificate", nullptr, true, "CPAPI_HandShake : #6010: ", "peer did not return a certificate"},
      {"validator says no", &peer, false, "not on the list", ""},
  };
  for (const Case& test : cases) {
    // Reset each case so the accept flag and the refusal text are the only validator settings the
    // case sees.
    validator_ = {};
    validator_.accept = test.accept;
    validator_.refusal = "not on the list";
    CpdCryptoContext server = NewChannel(kServerUsage, RecordFor(pki.server, pki.ca.certificate, pki.crl));
    ASSERT_NE(server, nullptr);
    int port = 0;
    const Socket listener = sslpro_test::ListenOnFreePort(port);
    ASSERT_TRUE(listener.valid());
    StartClient(port, test.credentials, pki.ca.certificate, true);
    const Socket connection = sslpro_test::Accept(listener);
    ASSERT_TRUE(connection.valid()) << test.name << client_->FinishOutput();
    CallResult last;
    EXPECT_FALSE(HandshakeOverSocket(server, connection, &last)) << test.name;
    EXPECT_EQ(last.status, kFailed) << test.name;
    EXPECT_THAT(last.error, StartsWith(test.error)) << test.name;
    EXPECT_THAT(last.error, HasSubstr(test.detail)) << test.name;
    // A context whose handshake failed must also refuse to encrypt.
    EXPECT_EQ(Encrypt(server, "secret").status, kFailed) << test.name;
    FreeChannel(server);
    client_.reset();
  }
}

}  // namespace
}  // namespace channeltest
