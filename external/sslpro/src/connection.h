// A TLS connection over memory buffers: the caller carries the bytes to and from
// the peer; every call takes what arrived and returns what is to be sent.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "objects.h"

namespace sslpro {

std::unique_ptr<Connection> NewConnection(const SslContext& context);

// The SPRO_RESULT_* of one step; `out` is the caller's buffer, `produced` what was
// put there. Failures throw Failure (the alert stays in connection.alert).
int HandshakeStep(Connection& connection, std::string_view in, std::span<char> out, int& produced);
int ReadStep(Connection& connection, std::string_view in, std::span<char> out, int& produced);
int WriteStep(Connection& connection, std::string_view in, std::span<char> out, int& produced);

// Drops the connection's session from its context's cache.
void ForgetSession(Connection& connection);

}  // namespace sslpro
