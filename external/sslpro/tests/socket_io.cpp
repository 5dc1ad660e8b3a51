/*
 * POSIX TCP on the loopback address for the tests. Socket owns a descriptor and closes it when
 * destroyed or overwritten by a move. Only Accept and ReceiveSome wait, each through one poll
 * bounded by kWaitLimitMs. Failure shows as an invalid Socket, false, or an empty string.
 */
#include "socket_io.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace sslpro_test {
namespace {

constexpr int kWaitLimitMs = 30000;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Timeout and poll error both give false; callers treat them alike as nothing arriving.
bool Ready(int fd, short events) {
  pollfd ready{fd, events, 0};
  return poll(&ready, 1, kWaitLimitMs) > 0;
}

}  // namespace

Socket::~Socket() {
  if (fd_ >= 0) close(fd_);
}

// The self-move check keeps a socket from closing the descriptor it is about to keep.
Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

// Binding port 0 lets the kernel choose a port, which getsockname then reads back. port is left
// untouched on any failure.
Socket ListenOnFreePort(int& port) {
  Socket listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  if (!listener.valid() || bind(listener.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.fd(), 1) != 0 || getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return Socket();
  }
  port = ntohs(address.sin_port);
  return listener;
}

// The listener is destroyed on return, which closes it and leaves the port for another process to
// bind.
int FreePort() {
  int port = 0;
  ListenOnFreePort(port);
  return port;
}

Socket Connect(int port) {
  Socket connection(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = Loopback(port);
  if (!connection.valid() || connect(connection.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return Socket();
  }
  return connection;
}

Socket Accept(const Socket& listener) {
  if (!Ready(listener.fd(), POLLIN)) return Socket();
  return Socket(accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
}

bool SendAll(const Socket& socket, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE. EINTR retries,
    // and a partial send goes on with the remainder.
    ssize_t sent = send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string ReceiveSome(const Socket& socket) {
  if (!Ready(socket.fd(), POLLIN)) return {};
  char buffer[16384];
  // At most 16384 bytes per call. A closed peer (0) and an error both give the same empty string
  // as a timeout.
  ssize_t got = recv(socket.fd(), buffer, sizeof buffer, 0);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

}  // namespace sslpro_test
