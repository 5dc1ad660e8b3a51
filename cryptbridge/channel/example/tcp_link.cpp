/*
 * Opens one loopback TCP connection, either by accepting a single client or by connecting with
 * retries, and moves bytes over it with every socket wait limited to a minute. Send writes until
 * every byte is out. Receive returns what one read yields, and an empty string stands for end of
 * stream, error or timeout. The destructor closes the descriptor unless it was moved away.
 */
#include "tcp_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace channel_example {
namespace {

constexpr int kSilenceSeconds = 60;
constexpr int kConnectAttempts = 300;
constexpr std::chrono::milliseconds kConnectPause{100};

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Reads and writes give up after a minute without progress.
int Bounded(int fd) {
  // Sixty-second receive and send timeouts make a blocked recv, send or accept return an error
  // instead of waiting forever.
  const timeval limit{kSilenceSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  return fd;
}

int BoundPort(int fd) {
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  // Reads back the port actually bound, so a request for port 0 announces the number the system
  // picked.
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  return ntohs(bound.sin_port);
}

}  // namespace

TcpLink TcpLink::Accept(int port, void (*announce)(int port)) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return TcpLink(-1);
  // Closes the listener on every return, including after the accepted socket has been handed out.
  const TcpLink owner(listener);
  const int reuse = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  const sockaddr_in address = Loopback(port);
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0) {
    return TcpLink(-1);
  }
  // The port is announced before accept blocks, so the client can learn it in time.
  announce(BoundPort(listener));
  Bounded(listener);
  return TcpLink(Bounded(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)));
}

TcpLink TcpLink::Connect(int port) {
  const sockaddr_in address = Loopback(port);
  // 300 attempts 100 ms apart give a listener about 30 seconds to appear; each attempt uses a
  // fresh socket.
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return TcpLink(-1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return TcpLink(Bounded(fd));
    close(fd);
    std::this_thread::sleep_for(kConnectPause);
  }
  return TcpLink(-1);
}

TcpLink::~TcpLink() {
  if (fd_ >= 0) close(fd_);
}

TcpLink::TcpLink(TcpLink&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

bool TcpLink::Send(std::string_view bytes) const {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed peer show up as an error return rather than SIGPIPE; a partial
    // send loops on the rest.
    const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string TcpLink::Receive() const {
  char buffer[65536];
  for (;;) {
    const ssize_t received = recv(fd_, buffer, sizeof buffer, 0);
    if (received < 0 && errno == EINTR) continue;
    return received > 0 ? std::string(buffer, static_cast<std::size_t>(received)) : std::string();
  }
}

}  // namespace channel_example
