// Feeds arbitrary bytes to a server connection as the client's handshake, then as
// records, and to a client connection as the server's answer.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pse/key_carrier.h"
#include "pse_testing/test_pki.h"
#include "sslpro.h"

namespace {

// The same text creates the key carrier and later opens it through SPRO_PSESetPasswd.
constexpr const char* kPassword = "fuzz";

// A server context with a certificate and its key on a key carrier, made once.
struct Server {
  SPRO_SSL_CTX* context = nullptr;
  SPRO_SSL_CTX* client_context = nullptr;
};

// Builds an ECDSA CA and server certificate in a temporary folder and stores the server key on a
// key carrier, then reads all of them back through the sslpro API. The server context requests,
// but does not require, client certificates; the client context trusts the same CA. Only the
// certificate-and-key step is checked, and a failure there aborts the fuzzer.
Server MakeServer() {
  SPRO_Init(nullptr);
  char pattern[] = "/tmp/sslpro-fuzz-XXXXXX";
  std::filesystem::path directory = mkdtemp(pattern);
  testpki::Credentials ca = testpki::MakeCa(directory, "ca", testpki::KeyKind::kEcdsa);
  pse::KeyPtr key = testpki::NewKey(testpki::KeyKind::kEcdsa);
  std::string certificate_file = testpki::IssueForKey(ca, key.get(), directory, "server", {"server"}, 2);
  pse::KeyCarrier carrier = pse::KeyCarrier::Create(directory / "pse", pse::SecretFromText(kPassword));
  std::string key_file = carrier.StoreKey(key.get(), nullptr, {}).string();

  SPRO_PSE* pse = SPRO_PSENew(nullptr);
  SPRO_PSESetPath(pse, (directory / "pse").c_str());
  SPRO_PSESetPasswd(pse, kPassword, static_cast<int>(std::string(kPassword).size()));
  SPRO_PSERead(pse);
  SPRO_PRIVATE_KEY* private_key = SPRO_PrivateKeyNew(nullptr);
  SPRO_PrivateKeySetPSE(private_key, pse);
  SPRO_PrivateKeySetPath(private_key, key_file.c_str());
  SPRO_PrivateKeyRead(private_key);
  SPRO_CERT* certificate = SPRO_CertNew(nullptr);
  SPRO_CertSetPath(certificate, certificate_file.c_str());
  SPRO_CertRead(certificate);
  SPRO_CERT* trusted = SPRO_CertNew(nullptr);
  SPRO_CertSetPath(trusted, ca.certificate.c_str());
  SPRO_CertRead(trusted);

  Server server;
  server.context = SPRO_SslCtxNew(SPRO_SERVER);
  SPRO_SslCtxSetAuthMode(server.context, SPRO_AUTH_REQUEST);
  SPRO_SslCtxAddTrustedCA(server.context, trusted);
  if (SPRO_SslCtxAddCertPrivateKey(server.context, certificate, private_key) != 1) std::abort();
  server.client_context = SPRO_SslCtxNew(SPRO_CLIENT);
  SPRO_SslCtxAddTrustedCA(server.client_context, trusted);
  // The folder goes only after every file has been read into its object.
  std::filesystem::remove_all(directory);
  return server;
}

// Gives the input to the handshake, drains every pending output while the result asks for another
// call, then offers the same bytes to SPRO_SslRead as records. With first_step_empty a client
// first sends its opening message, so the input plays the server's answer.
void Drive(SPRO_SSL_CTX* context, const uint8_t* data, int length, bool first_step_empty) {
  SPRO_SSL* connection = SPRO_SslNew(context);
  // One static buffer serves every call; produced is reset before each call because it is both the
  // buffer size and the bytes written.
  static char out[16384];
  int produced = sizeof out;
  int alert = 0;
  if (first_step_empty) SPRO_SslHandshake(connection, nullptr, 0, out, &produced, &alert);
  produced = sizeof out;
  int result = SPRO_SslHandshake(connection, data, length, out, &produced, &alert);
  while (result == SPRO_RESULT_OUTPUT) {
    produced = sizeof out;
    result = SPRO_SslHandshake(connection, nullptr, 0, out, &produced, &alert);
  }
  produced = sizeof out;
  SPRO_SslRead(connection, data, length, out, &produced, &alert);
  // The result is discarded; the call only exercises alert decoding on whatever alert was seen.
  SPRO_SslIsAlertFatal(alert);
  SPRO_SslFree(connection);
  // Clears this thread's pending error so the next input starts without one.
  SPRO_ClearError();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made on the first call only and shared by every later input.
  static const Server server = MakeServer();
  // sslpro takes lengths as int, so larger inputs are skipped.
  if (size > INT_MAX) return 0;
  Drive(server.context, data, static_cast<int>(size), false);
  Drive(server.client_context, data, static_cast<int>(size), true);
  return 0;
}
