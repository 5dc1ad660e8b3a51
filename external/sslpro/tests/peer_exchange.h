// Our side of a channel talking to a peer over a socket: the handshake and lines of
// data, each wait bounded by the socket's.
#pragma once

#include <string>

#include "endpoint.h"
#include "socket_io.h"

namespace sslpro_test {

// Runs the handshake until it completes (true) or fails, or the peer goes quiet.
bool HandshakeOverSocket(Endpoint& endpoint, const Socket& socket);

// Plaintext from the peer up to and including the line's end.
std::string ReceiveLine(Endpoint& endpoint, const Socket& socket);

}  // namespace sslpro_test
