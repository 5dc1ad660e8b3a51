// Both sides of the channel made by the library, talking in memory.
#include <gtest/gtest.h>

#include "endpoint.h"
#include "temp_dir.h"

namespace sslpro_test {
namespace {

// Each test gets a freshly initialised library and its own temporary directory for the PKI files.
class Channel : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SPRO_Init(nullptr), 1);
    ASSERT_EQ(SPRO_SetOutputEncoding(SPRO_ENCODING_WINDOWS_1251), 1);
  }
  void TearDown() override {
    SPRO_ClearError();
    SPRO_Close(nullptr);
  }

  struct Pair {
    EndpointSetup client;
    EndpointSetup server;
  };

  // Both sides trust one CA and share one CRL that revokes nothing. The client is serial 2 and the
  // server serial 3. The default verify flags turn on the CRL check, so each side needs this CRL
  // to accept the other.
  Pair MakePair(testpki::KeyKind kind) {
    testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", kind);
    std::string crl = testpki::IssueCrl(ca, temp_.path(), {});
    Pair pair;
    pair.client = {SPRO_CLIENT, MakeCarrierIdentity(temp_.path(), "client", ca, kind, 2), ca.certificate};
    pair.client.crls = {crl};
    pair.server = {SPRO_SERVER, MakeCarrierIdentity(temp_.path(), "server", ca, kind, 3), ca.certificate};
    pair.server.crls = {crl};
    return pair;
  }

  testsupport::TempDir temp_;
};

// The handshake test runs once for each key kind listed in the instantiation below.
class ChannelAlgorithms : public Channel, public testing::WithParamInterface<testpki::KeyKind> {};

TEST_P(ChannelAlgorithms, MutualHandshakeAndDataBothWays) {
  Pair pair = MakePair(GetParam());
  Endpoint client(pair.client);
  Endpoint server(pair.server);
  ASSERT_TRUE(HandshakeInMemory(client, server)) << Endpoint::LastError();

  std::string received;
  // Encrypt's records go straight into the peer's DecryptStep; a 12-byte message comes back whole
  // in one step.
  ASSERT_EQ(server.DecryptStep(client.Encrypt("order: buy 5"), received), SPRO_RESULT_DONE);
  EXPECT_EQ(received, "order: buy 5");
  ASSERT_EQ(client.DecryptStep(server.Encrypt("accepted"), received), SPRO_RESULT_DONE);
  EXPECT_EQ(received, "accepted");

  // On the server, the peer is the client, so the subject is the one MakeCarrierIdentity gave
  // "client", in display form.
  SPRO_CERT* peer = SPRO_SslGetPeerCertificate(server.connection());
  ASSERT_NE(peer, nullptr);
  char* subject = SPRO_CertGetSubject(peer, SPRO_TEXT_DISPLAY);
  EXPECT_STREQ(subject, "C=RU, O=Test Organization, CN=client");
  SPRO_FreeString(subject);
  SPRO_CertFree(peer);
  EXPECT_EQ(SPRO_SslSessionRemove(server.connection()), 1);
}

// Indexes by the enum's integer value, so the array has to follow KeyKind's value order: kGost512,
// kGost256, kRsa, kEcdsa.
std::string KindName(const testing::TestParamInfo<testpki::KeyKind>& info) {
  static const char* const kNames[] = {"Gost512", "Gost256", "Rsa", "Ecdsa"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Keys, ChannelAlgorithms,
                         testing::Values(testpki::KeyKind::kGost512, testpki::KeyKind::kGost256, testpki::KeyKind::kRsa,
                                         testpki::KeyKind::kEcdsa),
                         KindName);

// 40000 bytes are encrypted in three writes of 16384, 16384 and 7232 bytes. The records are then
// fed first as 100 bytes, too few for any record, then as 16384-byte slices that cut records
// apart. The reassembled text must equal the input.
TEST_F(Channel, LargeDataGoesInRecordsAndHalfARecordWaits) {
  Pair pair = MakePair(testpki::KeyKind::kEcdsa);
  Endpoint client(pair.client);
  Endpoint server(pair.server);
  ASSERT_TRUE(HandshakeInMemory(client, server));
  std::string data(40000, 'x');
  // The a-to-z pattern makes a dropped or reordered piece change the content, which a run of one
  // letter would not.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  std::string records = client.Encrypt(data);

  std::string received;
  std::string piece;
  ASSERT_EQ(server.DecryptStep(records.substr(0, 100), piece), SPRO_RESULT_NEED_INPUT);
  EXPECT_TRUE(piece.empty());
  for (std::size_t offset = 100; offset < records.size(); offset += 16384) {
    // Both NEED_INPUT and DONE are accepted here: a slice may end in the middle of a record, and
    // that record's plaintext comes in a later step.
    ASSERT_NE(server.DecryptStep(records.substr(offset, 16384), piece), SPRO_RESULT_FAILED) << Endpoint::LastError();
    received += piece;
  }
  EXPECT_EQ(received, data);
}

TEST_F(Channel, UntrustedServerIsRefusedWithAFatalAlert) {
  Pair pair = MakePair(testpki::KeyKind::kRsa);
  // The client's trust is replaced with a CA that did not issue the server's certificate.
  pair.client.trusted_ca = testpki::MakeCa(temp_.path(), "stranger", testpki::KeyKind::kRsa).certificate;
  Endpoint server(pair.server);
  // The client's own certificate does not verify under the stranger either, so the
  // client is built with the server's trust and then told to trust only the stranger.
  EndpointSetup trusting = pair.client;
  trusting.trusted_ca = pair.server.trusted_ca;
  Endpoint client(trusting);
  // The connection under test comes from this context. It trusts only the stranger and has no
  // certificate or CRL of its own.
  SPRO_SSL_CTX* strict = SPRO_SslCtxNew(SPRO_CLIENT);
  SPRO_CERT* stranger = SPRO_CertNew(nullptr);
  ASSERT_EQ(SPRO_CertSetPath(stranger, pair.client.trusted_ca.c_str()), 1);
  ASSERT_EQ(SPRO_CertRead(stranger), 1);
  ASSERT_EQ(SPRO_SslCtxAddTrustedCA(strict, stranger), 1);
  SPRO_SSL* connection = SPRO_SslNew(strict);

  std::string buffer(16384, '\0');
  int produced = 16384;
  int alert = 0;
  // The first call, with no input, produces the client's opening message.
  ASSERT_EQ(SPRO_SslHandshake(connection, nullptr, 0, buffer.data(), &produced, &alert), SPRO_RESULT_OUTPUT);
  std::string to_client;
  server.HandshakeStep(buffer.substr(0, static_cast<std::size_t>(produced)), to_client);
  produced = 16384;
  // The server's reply carries a certificate that does not chain to the stranger, so the client
  // fails and raises a fatal alert.
  EXPECT_EQ(SPRO_SslHandshake(connection, to_client.data(), static_cast<int>(to_client.size()), buffer.data(), &produced, &alert),
            SPRO_RESULT_FAILED);
  EXPECT_EQ(SPRO_SslIsAlertFatal(alert), 1);
  EXPECT_EQ(SPRO_HaveError(), 1);
  EXPECT_NE(Endpoint::LastError().find("the peer's certificate"), std::string::npos) << Endpoint::LastError();
  SPRO_SslFree(connection);
  SPRO_SslCtxFree(strict);
  SPRO_CertFree(stranger);
}

// The server keeps the default SPRO_AUTH_REQUIRE, which asks OpenSSL to fail when no peer
// certificate comes. The client trusts the CA and has its CRL, but has no certificate of its own.
TEST_F(Channel, ServerThatRequiresACertificateRefusesAClientWithout) {
  Pair pair = MakePair(testpki::KeyKind::kEcdsa);
  Endpoint server(pair.server);
  SPRO_SSL_CTX* bare = SPRO_SslCtxNew(SPRO_CLIENT);
  SPRO_CERT* ca = SPRO_CertNew(nullptr);
  SPRO_CertSetPath(ca, pair.client.trusted_ca.c_str());
  SPRO_CertRead(ca);
  SPRO_SslCtxAddTrustedCA(bare, ca);
  SPRO_CRL* crl = SPRO_CRLNew(nullptr);
  SPRO_CRLSetPath(crl, pair.client.crls.front().c_str());
  SPRO_CRLRead(crl);
  SPRO_SslCtxAddCRL(bare, crl);
  SPRO_SSL* client = SPRO_SslNew(bare);

  std::string buffer(16384, '\0');
  std::string to_server;
  std::string to_client;
  int server_result = SPRO_RESULT_NEED_INPUT;
  int produced = 16384;
  int alert = 0;
  ASSERT_EQ(SPRO_SslHandshake(client, nullptr, 0, buffer.data(), &produced, &alert), SPRO_RESULT_OUTPUT);
  to_server.assign(buffer.data(), static_cast<std::size_t>(produced));
  // Only the server's result is watched. The client's results are ignored, and its output is
  // passed on each round until the server fails or 10 rounds pass.
  for (int round = 0; round < 10 && server_result != SPRO_RESULT_FAILED; ++round) {
    server_result = server.HandshakeStep(to_server, to_client);
    produced = 16384;
    SPRO_SslHandshake(client, to_client.data(), static_cast<int>(to_client.size()), buffer.data(), &produced, &alert);
    to_server.assign(buffer.data(), static_cast<std::size_t>(produced));
  }
  EXPECT_EQ(server_result, SPRO_RESULT_FAILED);
  EXPECT_NE(Endpoint::LastError().find("peer did not return a certificate"), std::string::npos) << Endpoint::LastError();
  SPRO_SslFree(client);
  SPRO_SslCtxFree(bare);
  SPRO_CertFree(ca);
  SPRO_CRLFree(crl);
}

// The sides load different CRLs. The client's CRL revokes nothing, so the server passes. The
// server's CRL revokes serial 2, which is the client's certificate. Separate folders keep the two
// CRL files apart.
TEST_F(Channel, RevokedClientIsRefused) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kEcdsa);
  EndpointSetup client{SPRO_CLIENT, MakeCarrierIdentity(temp_.path(), "client", ca, testpki::KeyKind::kEcdsa, 2),
                       ca.certificate, SPRO_AUTH_REQUIRE, {IssueCrlInFolder(temp_.path(), "current", ca)}};
  EndpointSetup server{SPRO_SERVER, MakeCarrierIdentity(temp_.path(), "server", ca, testpki::KeyKind::kEcdsa, 3),
                       ca.certificate, SPRO_AUTH_REQUIRE, {IssueCrlInFolder(temp_.path(), "revoking", ca, {2})}};
  Endpoint client_side(client);
  Endpoint server_side(server);
  EXPECT_FALSE(HandshakeInMemory(client_side, server_side));
  EXPECT_NE(Endpoint::LastError().find("certificate revoked"), std::string::npos) << Endpoint::LastError();
}

TEST_F(Channel, OwnCertificateChecksAndTexts) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kGost256);
  CarrierIdentity expired =
      MakeCarrierIdentity(temp_.path(), "expired", ca, testpki::KeyKind::kGost256, 0x2A, testpki::Validity{-40, -10});
  SPRO_SSL_CTX* context = SPRO_SslCtxNew(SPRO_SERVER);
  SPRO_CERT* trusted = SPRO_CertNew(nullptr);
  SPRO_CertSetPath(trusted, ca.certificate.c_str());
  ASSERT_EQ(SPRO_CertRead(trusted), 1);
  SPRO_SslCtxAddTrustedCA(context, trusted);
  SPRO_CERT* certificate = SPRO_CertNew(nullptr);
  SPRO_CertSetPath(certificate, expired.certificate.c_str());
  ASSERT_EQ(SPRO_CertRead(certificate), 1);

  // The CRL check is on: without a CRL of the issuer the certificate cannot pass.
  SPRO_CRL* crl = SPRO_CRLNew(nullptr);
  SPRO_CRLSetPath(crl, testpki::IssueCrl(ca, temp_.path(), {}).c_str());
  ASSERT_EQ(SPRO_CRLRead(crl), 1);
  // On the first pass no CRL is loaded, so the CRL error comes first. After the CRL is added, the
  // only problem left is the expired date.
  for (const char* expected : {"unable to get certificate CRL", "certificate has expired"}) {
    EXPECT_EQ(SPRO_CertVerify(context, certificate), 0);
    char* results = SPRO_CertVerifyResults(certificate);
    EXPECT_STREQ(results, expected);
    SPRO_FreeString(results);
    SPRO_SslCtxAddCRL(context, crl);
  }
  // With only SPRO_VERIFY_CRL set, the time flag is absent. ApplyVerifyFlags then sets
  // X509_V_FLAG_NO_CHECK_TIME, so the expired certificate passes.
  SPRO_SslCtxSetVerifyFlags(context, SPRO_VERIFY_CRL);
  EXPECT_EQ(SPRO_CertVerify(context, certificate), 1);

  // RFC 2253 form reverses the order of the name parts and drops the spaces after the commas.
  for (auto [form, serial, issuer] : {std::tuple{SPRO_TEXT_DISPLAY, "2A", "C=RU, O=Test Organization, CN=ca"},
                                      std::tuple{SPRO_TEXT_RFC2253, "42", "CN=ca,O=Test Organization,C=RU"}}) {
    char* text = SPRO_CertGetSerialNumber(certificate, form);
    EXPECT_STREQ(text, serial);
    SPRO_FreeString(text);
    text = SPRO_CertGetIssuer(certificate, form);
    EXPECT_STREQ(text, issuer);
    SPRO_FreeString(text);
  }
  SPRO_CertFree(certificate);
  SPRO_CertFree(trusted);
  SPRO_CRLFree(crl);
  SPRO_SslCtxFree(context);
}

TEST_F(Channel, CarrierFailuresAreErrorsNotCrashes) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kEcdsa);
  CarrierIdentity identity = MakeCarrierIdentity(temp_.path(), "id", ca, testpki::KeyKind::kEcdsa, 5);
  SPRO_PSE* carrier = SPRO_PSENew(nullptr);
  SPRO_PSESetPath(carrier, identity.carrier.c_str());
  SPRO_PSESetPasswd(carrier, "wrong", 5);
  // A wrong password makes the read fail with an error pending, and the error text must not echo
  // the password.
  EXPECT_EQ(SPRO_PSERead(carrier), 0);
  EXPECT_EQ(SPRO_HaveError(), 1);
  EXPECT_EQ(Endpoint::LastError().find("wrong"), std::string::npos);  // no password in error texts
  SPRO_ClearError();
  EXPECT_EQ(SPRO_HaveError(), 0);
  // A token-style path fails to read, and the error mentions the token.
  SPRO_PSESetPath(carrier, "etoken:\\");
  EXPECT_EQ(SPRO_PSERead(carrier), 0);
  EXPECT_NE(Endpoint::LastError().find("token"), std::string::npos);

  SPRO_PRIVATE_KEY* key = SPRO_PrivateKeyNew(nullptr);
  // A key cannot be bound to a carrier that was never read successfully.
  EXPECT_EQ(SPRO_PrivateKeySetPSE(key, carrier), 0);  // not read
  SPRO_PrivateKeyFree(key);
  SPRO_PSEFree(carrier);
  SPRO_PSEFree(carrier);  // a second free is ignored
  // A handle that has been freed is refused (0) rather than used, and null arguments to the
  // handshake give FAILED.
  EXPECT_EQ(SPRO_PSESetPath(carrier, "x"), 0);
  EXPECT_EQ(SPRO_SslHandshake(nullptr, nullptr, 0, nullptr, nullptr, nullptr), SPRO_RESULT_FAILED);
}

TEST_F(Channel, NothingIsMadeBeforeInit) {
  // The library is closed first, so both constructors return null and the error names SPRO_Init.
  SPRO_Close(nullptr);
  EXPECT_EQ(SPRO_CertNew(nullptr), nullptr);
  EXPECT_EQ(SPRO_SslCtxNew(SPRO_SERVER), nullptr);
  EXPECT_NE(Endpoint::LastError().find("SPRO_Init"), std::string::npos);
}

}  // namespace
}  // namespace sslpro_test
