/*
 * Drives a TLS connection over two memory BIOs: bytes from the peer are written into `from_peer`,
 * and what OpenSSL writes to `to_peer` is drained into the caller's buffer. NewConnection sets the
 * role, the verify parameters and an info callback that records alerts into the Connection. Each
 * step feeds the input first, then lets OpenSSL work, then drains. Non-blocking "want read/write"
 * results are normal, and any other error throws a Failure carrying the peer certificate's verify
 * result.
 */
#include "connection.h"

#include <openssl/err.h>

#include <climits>

#include "failure.h"
#include "library_state.h"
#include "verification.h"

namespace sslpro {
namespace {

void RecordAlert(const SSL* ssl, int where, int value) {
  // Only alert events are recorded. The value holds the level in its high byte and the description
  // in its low byte, which SPRO_SslIsAlertFatal relies on.
  if ((where & SSL_CB_ALERT) == 0) return;
  // The app data points at the Connection set in NewConnection; later alerts in the same call
  // overwrite earlier ones.
  if (auto* connection = static_cast<Connection*>(SSL_get_app_data(ssl))) connection->alert = value;
}

void Feed(Connection& connection, std::string_view in) {
  // BIO_write takes an int length, so larger input is refused rather than truncated.
  if (in.size() > INT_MAX) Fail("too much input at once");
  if (!in.empty() && BIO_write(connection.from_peer, in.data(), static_cast<int>(in.size())) != static_cast<int>(in.size())) {
    Fail("cannot take the peer's bytes");
  }
}

int Drain(Connection& connection, std::span<char> out) {
  // Nothing is drained into an empty buffer, and a failed BIO_read also counts as zero bytes
  // produced.
  if (out.empty() || BIO_pending(connection.to_peer) == 0) return 0;
  int size = static_cast<int>(std::min<std::size_t>(out.size(), INT_MAX));
  int read = BIO_read(connection.to_peer, out.data(), size);
  return read > 0 ? read : 0;
}

bool WouldBlock(const SSL* ssl, int result) {
  int error = SSL_get_error(ssl, result);
  return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
}

[[noreturn]] void ProtocolFailure(const Connection& connection, const char* what) {
  long verified = SSL_get_verify_result(connection.ssl.get());
  std::string text = what;
  if (verified != X509_V_OK) text += std::string(": the peer's certificate: ") + X509_verify_cert_error_string(verified);
  Fail(text);
}

}  // namespace

std::unique_ptr<Connection> NewConnection(const SslContext& context) {
  RequireReady();
  auto connection = std::make_unique<Connection>();
  connection->ssl.reset(SSL_new(context.ctx.get()));
  BIO* from_peer = BIO_new(BIO_s_mem());
  BIO* to_peer = BIO_new(BIO_s_mem());
  // Until SSL_set_bio the BIOs belong to this function, so they are freed here; the SSL is freed
  // by its unique_ptr.
  if (!connection->ssl || from_peer == nullptr || to_peer == nullptr) {
    BIO_free(from_peer);
    BIO_free(to_peer);
    Fail("cannot make a connection");
  }
  SSL* ssl = connection->ssl.get();
  // From here on the SSL owns both BIOs, which is why Connection keeps them as plain pointers.
  SSL_set_bio(ssl, from_peer, to_peer);
  connection->from_peer = from_peer;
  connection->to_peer = to_peer;
  // The pointer stays valid because the Connection lives on the heap and is only moved as a
  // unique_ptr into the registry.
  SSL_set_app_data(ssl, connection.get());
  SSL_set_info_callback(ssl, RecordAlert);
  X509_VERIFY_PARAM* parameters = SSL_get0_param(ssl);
  ApplyVerifyFlags(parameters, context);
  // OpenSSL checks the TLS client or server purpose of the peer's certificate. A
  // server may be told to take a client's certificate of any purpose; a client never
  // is, or a certificate the CA issued to anyone could stand for the server.
  if (!context.check_extensions && context.side == SPRO_SERVER) X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_ANY);
  if (context.side == SPRO_SERVER) {
    SSL_set_accept_state(ssl);
  } else {
    SSL_set_connect_state(ssl);
  }
  return connection;
}

// "Complete" is reported only once nothing waits to be sent, so that the last
// flight always reaches the peer.
int HandshakeStep(Connection& connection, std::string_view in, std::span<char> out, int& produced) {
  Feed(connection, in);
  SSL* ssl = connection.ssl.get();
  // Once the handshake is finished the step only drains, so extra calls just flush output that is
  // still pending.
  if (!SSL_is_init_finished(ssl)) {
    int result = SSL_do_handshake(ssl);
    if (result != 1 && !WouldBlock(ssl, result)) ProtocolFailure(connection, "the handshake failed");
  }
  produced = Drain(connection, out);
  // Pending output wins over completion. If the final flight is waiting, the caller gets OUTPUT
  // and must call again with empty input, and the next call, with nothing left to send, returns
  // DONE.
  if (produced > 0) return SPRO_RESULT_OUTPUT;
  return SSL_is_init_finished(ssl) ? SPRO_RESULT_DONE : SPRO_RESULT_NEED_INPUT;
}

int ReadStep(Connection& connection, std::string_view in, std::span<char> out, int& produced) {
  Feed(connection, in);
  SSL* ssl = connection.ssl.get();
  produced = 0;
  bool closed = false;
  // Reads repeat until the buffer is full, a close is seen, or OpenSSL wants more bytes, so one
  // call can return data from several records.
  while (static_cast<std::size_t>(produced) < out.size()) {
    int room = static_cast<int>(std::min<std::size_t>(out.size() - static_cast<std::size_t>(produced), INT_MAX));
    int read = SSL_read(ssl, out.data() + produced, room);
    if (read > 0) {
      produced += read;
      continue;
    }
    // A close_notify ends reading; data read before it is still returned as DONE, and CLOSED comes
    // on the next call.
    if (SSL_get_error(ssl, read) == SSL_ERROR_ZERO_RETURN) {
      closed = true;
      break;
    }
    // WANT_READ or WANT_WRITE just stop the loop; any other error throws with the verify result
    // added.
    if (!WouldBlock(ssl, read)) ProtocolFailure(connection, "cannot read the peer's records");
    break;
  }
  if (produced > 0) return SPRO_RESULT_DONE;
  if (closed) return SPRO_RESULT_CLOSED;
  // Records that brought no data (a key update, say) are no reason to ask for more.
  bool partial = SSL_has_pending(ssl) == 1 || BIO_pending(connection.from_peer) > 0;
  return partial ? SPRO_RESULT_NEED_INPUT : SPRO_RESULT_DONE;
}

int WriteStep(Connection& connection, std::string_view in, std::span<char> out, int& produced) {
  if (in.size() > INT_MAX) Fail("too much data at once");
  SSL* ssl = connection.ssl.get();
  // With memory BIOs a write is encrypted straight into `to_peer`; empty input skips the write and
  // only drains earlier records.
  if (!in.empty() && SSL_write(ssl, in.data(), static_cast<int>(in.size())) <= 0) {
    ProtocolFailure(connection, "cannot write records");
  }
  produced = Drain(connection, out);
  // OUTPUT means records did not fit in `out`; calling again with empty input drains the rest.
  return BIO_pending(connection.to_peer) > 0 ? SPRO_RESULT_OUTPUT : SPRO_RESULT_DONE;
}

void ForgetSession(Connection& connection) {
  SSL_SESSION* session = SSL_get_session(connection.ssl.get());
  // A connection without a session yet leaves the cache untouched.
  if (session != nullptr) SSL_CTX_remove_session(SSL_get_SSL_CTX(connection.ssl.get()), session);
}

}  // namespace sslpro
