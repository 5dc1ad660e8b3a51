// Connections: handshake, records in and out, alerts, the peer's certificate.
#include <openssl/ssl.h>

#include <span>

#include "boundary.h"
#include "connection.h"
#include "objects.h"
#include "sslpro.h"

namespace sslpro {
namespace {

// Null input is allowed only with a zero length; negative lengths are refused.
std::string_view Input(const void* in, int in_len) {
  if (in_len < 0 || (in == nullptr && in_len > 0)) Fail("the input is not a buffer");
  return in_len == 0 ? std::string_view() : std::string_view(static_cast<const char*>(in), static_cast<std::size_t>(in_len));
}

std::span<char> Output(void* out, int* out_len) {
  // Every step needs a non-empty output buffer, even a read that may produce nothing.
  if (out == nullptr || out_len == nullptr || *out_len <= 0) Fail("no output buffer was given");
  return {static_cast<char*>(out), static_cast<std::size_t>(*out_len)};
}

// One step of a connection: the output length and the alert are written back
// whatever the outcome.
template <class Step>
int Run(SPRO_SSL* handle, const void* in, int in_len, void* out, int* out_len, int* alert, Step step) {
  Connection* connection = nullptr;
  int produced = 0;
  int result = Guarded(static_cast<int>(SPRO_RESULT_FAILED), [&] {
    connection = &ConnectionOf(handle);
    // The alert is reset before each step, so the alert reported is one seen during this call
    // only.
    connection->alert = 0;
    std::span<char> buffer = Output(out, out_len);
    return step(*connection, Input(in, in_len), buffer, produced);
  });
  // Written whatever the outcome: a failure before the step leaves `produced` at 0, and a failure
  // after some output keeps its count.
  if (out_len != nullptr) *out_len = produced;
  // A dead handle leaves `connection` null, so the alert reported is 0.
  if (alert != nullptr) *alert = connection != nullptr ? connection->alert : 0;
  return result;
}

}  // namespace
}  // namespace sslpro

using namespace sslpro;

extern "C" {

SPRO_SSL* SPRO_SslNew(SPRO_SSL_CTX* context) {
  return Guarded<SPRO_SSL*>(nullptr, [&] {
    // NewConnection fails before SPRO_Init and for a dead context handle; the connection is then
    // NULL with the error pending.
    return reinterpret_cast<SPRO_SSL*>(Connections().Add(NewConnection(SslContextOf(context))));
  });
}

void SPRO_SslFree(SPRO_SSL* connection) { Connections().Remove(connection); }

int SPRO_SslHandshake(SPRO_SSL* connection, const void* in, int in_len, void* out, int* out_len, int* alert) {
  return Run(connection, in, in_len, out, out_len, alert, HandshakeStep);
}

int SPRO_SslRead(SPRO_SSL* connection, const void* in, int in_len, void* out, int* out_len, int* alert) {
  return Run(connection, in, in_len, out, out_len, alert, ReadStep);
}

int SPRO_SslWrite(SPRO_SSL* connection, const void* in, int in_len, void* out, int* out_len) {
  return Run(connection, in, in_len, out, out_len, nullptr, WriteStep);
}

// The level sits in the high byte: an alert of 0x0228 shifts to 2, which is SSL3_AL_FATAL, so 1 is
// returned.
int SPRO_SslIsAlertFatal(int alert) { return (alert >> 8) == SSL3_AL_FATAL ? 1 : 0; }

SPRO_CERT* SPRO_SslGetPeerCertificate(SPRO_SSL* connection) {
  return Guarded<SPRO_CERT*>(nullptr, [&] {
    // The get1 call returns a new reference, which the CertificatePtr owns from here on.
    pse::CertificatePtr peer(SSL_get1_peer_certificate(ConnectionOf(connection).ssl.get()));
    if (!peer) Fail("the peer sent no certificate");
    auto certificate = std::make_unique<Certificate>();
    certificate->x509 = std::move(peer);
    // The peer's certificate becomes its own handle with no path, freed by SPRO_CertFree
    // independently of the connection.
    return reinterpret_cast<SPRO_CERT*>(Certificates().Add(std::move(certificate)));
  });
}

int SPRO_SslSessionRemove(SPRO_SSL* connection) {
  return Succeeded([&] { ForgetSession(ConnectionOf(connection)); });
}

}  // extern "C"
