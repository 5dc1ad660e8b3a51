// TCP on 127.0.0.1 for the interoperability tests; every wait is bounded.
#pragma once

#include <string>
#include <string_view>

namespace sslpro_test {

// Owns a socket.
class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  ~Socket();
  Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A listening socket on a port the system chose.
Socket ListenOnFreePort(int& port);
// A port that was free a moment ago, for a server that binds it itself.
int FreePort();
Socket Connect(int port);
// Null socket when nobody came within half a minute.
Socket Accept(const Socket& listener);

bool SendAll(const Socket& socket, std::string_view bytes);
// What arrives next; empty at the end of the stream or after half a minute of silence.
std::string ReceiveSome(const Socket& socket);

}  // namespace sslpro_test
