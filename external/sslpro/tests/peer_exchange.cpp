/*
 * Drives an Endpoint over a Socket. The handshake alternates between sending the endpoint's output
 * and feeding it what arrives, and ReceiveLine decrypts records until a newline shows up. An empty
 * ReceiveSome ends either loop, so no wait outlasts the socket's limit.
 */
#include "peer_exchange.h"

namespace sslpro_test {

bool HandshakeOverSocket(Endpoint& endpoint, const Socket& socket) {
  std::string input;
  for (;;) {
    std::string output;
    int result = endpoint.HandshakeStep(input, output);
    // Cleared so that bytes already fed to the endpoint are not handed to it a second time on the
    // next step.
    input.clear();
    if (result == SPRO_RESULT_OUTPUT) {
      if (!SendAll(socket, output)) return false;
    } else if (result == SPRO_RESULT_NEED_INPUT) {
      input = ReceiveSome(socket);
      if (input.empty()) return false;
    } else {
      return result == SPRO_RESULT_DONE;
    }
  }
}

std::string ReceiveLine(Endpoint& endpoint, const Socket& socket) {
  std::string line;
  while (line.find('\n') == std::string::npos) {
    std::string records = ReceiveSome(socket);
    std::string plaintext;
    if (records.empty() || endpoint.DecryptStep(records, plaintext) == SPRO_RESULT_FAILED) break;
    line += plaintext;
  }
  return line;
}

}  // namespace sslpro_test
