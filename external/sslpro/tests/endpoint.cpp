/*
 * Builds one side of a TLS channel through the public SPRO_ calls in a fixed order: the carrier is
 * opened first, then the context is created and configured, then the trusted CA and CRLs are
 * added, then the endpoint's own certificate and key, and the connection is created last. CRLs go
 * in before the identity because UseIdentity verifies the certificate against the context with the
 * CRL check on. Every exchange call passes a 16384-byte buffer whose size goes in through
 * `produced` and comes back as the count of bytes written. HandshakeInMemory relays each side's
 * output to the other.
 */
#include "endpoint.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sslpro_test {
namespace {

// This capacity goes in through `produced`, and the library overwrites `produced` with the number
// of bytes it wrote.
constexpr int kWorkBuffer = 16384;

int AnswerCarrierPrompt(char* buffer, int size, int, void*) {
  int length = static_cast<int>(std::strlen(kCarrierPassword));
  // The password is copied with its terminator, so the buffer must hold at least length + 1 bytes:
  // the 16-character password needs a size of 17 or more, otherwise the answer is -1.
  if (length >= size) return -1;
  std::memcpy(buffer, kCarrierPassword, static_cast<std::size_t>(length) + 1);
  return length;
}

}  // namespace

CarrierIdentity MakeCarrierIdentity(const std::filesystem::path& directory, const std::string& name,
                                    const testpki::Credentials& ca, testpki::KeyKind kind, long serial,
                                    testpki::Validity validity) {
  CarrierIdentity identity;
  // The carrier is stored at <directory>/<name>-pse.
  identity.carrier = (directory / (name + "-pse")).string();
  pse::KeyPtr key = testpki::NewKey(kind);
  pse::KeyCarrier carrier = pse::KeyCarrier::Create(identity.carrier, pse::SecretFromText(kCarrierPassword));
  // Keeps the path of the stored key file; UseIdentity later reads the key from that path through
  // the carrier.
  identity.key_file = carrier.StoreKey(key.get(), nullptr, {}).string();
  identity.certificate = testpki::IssueForKey(ca, key.get(), directory, name, testpki::Subject{name}, serial, validity);
  return identity;
}

std::string IssueCrlInFolder(const std::filesystem::path& directory, const std::string& folder,
                             const testpki::Credentials& ca, const std::vector<long>& revoked) {
  // The folder must exist before IssueCrl writes the CRL file into it.
  std::filesystem::create_directories(directory / folder);
  return testpki::IssueCrl(ca, directory / folder, revoked);
}

Endpoint::Endpoint(const EndpointSetup& setup) {
  // An empty carrier path means the endpoint has no certificate of its own, so no carrier is
  // opened.
  bool identified = !setup.identity.carrier.empty();
  if (identified) OpenCarrier(setup.identity);
  // The context is made with 0 for a server and 1 for a client.
  context_ = SPRO_SslCtxNew(setup.side == SPRO_SERVER ? 0 : 1);
  if (setup.side == SPRO_SERVER) SPRO_SslCtxSetAuthMode(context_, setup.auth_mode);
  // When unset, the value is -1 for a server and 0 for a client.
  SPRO_SslCtxSetCertExtensionsUsage(context_, setup.extensions_usage.value_or(setup.side == SPRO_SERVER ? -1 : 0));
  // Allows both the GOST and the standard cipher suites.
  SPRO_SslCtxSetCipherSuites(context_, 1, 1);
  SPRO_SslCtxSetVerifyFlags(context_, setup.verify_flags);
  ca_ = SPRO_CertNew(nullptr);
  EXPECT_EQ(SPRO_CertSetPath(ca_, setup.trusted_ca.c_str()), 1);
  EXPECT_EQ(SPRO_CertRead(ca_), 1);
  EXPECT_EQ(SPRO_SslCtxAddTrustedCA(context_, ca_), 1);
  for (const std::string& file : setup.crls) AddCrl(file);
  if (identified) UseIdentity(setup.identity);
  connection_ = SPRO_SslNew(context_);
  EXPECT_NE(connection_, nullptr);
}

void Endpoint::AddCrl(const std::string& file) {
  SPRO_CRL* crl = SPRO_CRLNew(nullptr);
  EXPECT_EQ(SPRO_CRLSetPath(crl, file.c_str()), 1);
  // An unreadable file is skipped, and its error is cleared so that LastError does not report it
  // later.
  if (SPRO_CRLRead(crl) == 1) {
    EXPECT_EQ(SPRO_SslCtxAddCRL(context_, crl), 1);
  } else {
    SPRO_ClearError();
  }
  SPRO_CRLFree(crl);
}

void Endpoint::OpenCarrier(const CarrierIdentity& identity) {
  carrier_ = SPRO_PSENew(nullptr);
  EXPECT_EQ(SPRO_PSESetPath(carrier_, identity.carrier.c_str()), 1);
  EXPECT_EQ(SPRO_PSESetPasswdCallback(carrier_, AnswerCarrierPrompt, nullptr), 1);
  // The generator is seeded only if nothing has seeded it yet, so the second endpoint of a pair
  // reuses the first one's seeding.
  if (SPRO_RandInited(nullptr) == 0) {
    EXPECT_EQ(SPRO_RandInit(carrier_), 1);
  }
}

void Endpoint::UseIdentity(const CarrierIdentity& identity) {
  certificate_ = SPRO_CertNew(nullptr);
  EXPECT_EQ(SPRO_CertSetPath(certificate_, identity.certificate.c_str()), 1);
  EXPECT_EQ(SPRO_CertRead(certificate_), 1);
  key_ = SPRO_PrivateKeyNew(nullptr);
  // The carrier is read here, with AnswerCarrierPrompt supplying the password, and the key is then
  // loaded through it.
  EXPECT_EQ(SPRO_PSERead(carrier_), 1) << LastError();
  EXPECT_EQ(SPRO_PrivateKeySetPSE(key_, carrier_), 1);
  EXPECT_EQ(SPRO_PrivateKeySetPath(key_, identity.key_file.c_str()), 1);
  EXPECT_EQ(SPRO_PrivateKeyRead(key_), 1) << LastError();
  EXPECT_EQ(SPRO_CertPrivateKeyPair(certificate_, key_), 1);
  // The certificate is checked against the context's CA, CRLs and flags before being installed; if
  // it fails verification the test fails here rather than in the handshake.
  EXPECT_EQ(SPRO_CertVerify(context_, certificate_), 1) << LastError();
  EXPECT_EQ(SPRO_SslCtxAddCertPrivateKey(context_, certificate_, key_), 1) << LastError();
}

Endpoint::~Endpoint() {
  SPRO_SslFree(connection_);
  SPRO_SslCtxFree(context_);
  SPRO_PSEFree(carrier_);
  SPRO_PrivateKeyFree(key_);
  SPRO_CertFree(certificate_);
  SPRO_CertFree(ca_);
}

std::string Endpoint::LastError() {
  char* text = SPRO_GetErrorString();
  // A null result means no error is pending, and it becomes "".
  std::string error = text != nullptr ? text : "";
  SPRO_FreeString(text);
  return error;
}

int Endpoint::HandshakeStep(const std::string& input, std::string& output) {
  std::string buffer(kWorkBuffer, '\0');
  int produced = kWorkBuffer;
  int result = SPRO_SslHandshake(connection_, input.data(), static_cast<int>(input.size()), buffer.data(), &produced, &alert_);
  // Only the bytes the library reported are kept; the output may be empty.
  output.assign(buffer.data(), static_cast<std::size_t>(produced));
  return result;
}

int Endpoint::WriteCall(std::string_view data, std::string& records) {
  std::string buffer(kWorkBuffer, '\0');
  int produced = kWorkBuffer;
  // Empty data is passed as null, so the call only emits records that are still waiting.
  int result = SPRO_SslWrite(connection_, data.empty() ? nullptr : data.data(), static_cast<int>(data.size()),
                             buffer.data(), &produced);
  // The output is appended, so the records of several calls build up in one string.
  records.append(buffer.data(), static_cast<std::size_t>(produced));
  return result;
}

std::string Endpoint::Encrypt(const std::string& data) {
  std::string records;
  // Data of 40000 bytes is written in pieces of 16384, 16384 and 7232. When a piece returns
  // OUTPUT, its records did not fit the buffer, and PendingOutput collects the rest.
  for (std::size_t offset = 0; offset < data.size(); offset += kWorkBuffer) {
    int result = WriteCall(std::string_view(data).substr(offset, kWorkBuffer), records);
    if (result == SPRO_RESULT_OUTPUT) {
      records += PendingOutput();
    } else {
      EXPECT_EQ(result, SPRO_RESULT_DONE) << LastError();
    }
  }
  return records;
}

int Endpoint::DecryptStep(const std::string& records, std::string& plaintext, int* alert) {
  std::string buffer(kWorkBuffer, '\0');
  int produced = kWorkBuffer;
  int result = SPRO_SslRead(connection_, records.data(), static_cast<int>(records.size()), buffer.data(), &produced,
                            alert != nullptr ? alert : &alert_);
  plaintext.assign(buffer.data(), static_cast<std::size_t>(produced));
  return result;
}

std::string Endpoint::PendingOutput() {
  std::string bytes;
  int result = SPRO_RESULT_OUTPUT;
  while (result == SPRO_RESULT_OUTPUT) result = WriteCall({}, bytes);
  EXPECT_EQ(result, SPRO_RESULT_DONE) << LastError();
  return bytes;
}

bool HandshakeInMemory(Endpoint& client, Endpoint& server) {
  std::string to_server;
  std::string to_client;
  // The client starts with no input and produces its opening flight.
  int client_result = client.HandshakeStep("", to_server);
  int server_result = SPRO_RESULT_NEED_INPUT;
  // Each round hands over what the other side produced; a handshake takes a few rounds.
  for (int round = 0; round < 20; ++round) {
    // A failure on either side ends the handshake at once.
    if (client_result == SPRO_RESULT_FAILED || server_result == SPRO_RESULT_FAILED) return false;
    if (client_result == SPRO_RESULT_DONE && server_result == SPRO_RESULT_DONE) return true;
    std::string input = std::move(to_server);
    server_result = server.HandshakeStep(input, to_client);
    input = std::move(to_client);
    client_result = client.HandshakeStep(input, to_server);
  }
  return false;
}

}  // namespace sslpro_test
