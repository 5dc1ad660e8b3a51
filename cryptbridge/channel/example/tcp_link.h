// TCP on 127.0.0.1 for the example: one connection, every wait bounded, so
// that a peer that went away ends the program instead of stalling it.
#pragma once

#include <string>
#include <string_view>

namespace channel_example {

class TcpLink {
 public:
  // Waits for one client on 127.0.0.1:port (0: a port the system chooses,
  // announced through announce before waiting).
  static TcpLink Accept(int port, void (*announce)(int port));
  // Connects to 127.0.0.1:port, trying again for a while if nobody listens yet.
  static TcpLink Connect(int port);

  ~TcpLink();
  TcpLink(TcpLink&& other) noexcept;
  TcpLink(const TcpLink&) = delete;
  TcpLink& operator=(const TcpLink&) = delete;

  bool Connected() const { return fd_ >= 0; }
  bool Send(std::string_view bytes) const;
  // What arrives next; empty at the end of the stream, after an error or a minute of silence.
  std::string Receive() const;

 private:
  explicit TcpLink(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace channel_example
