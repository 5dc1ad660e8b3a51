// channel_copy: carries a file each way between two programs over a secure
// channel on 127.0.0.1. Each side is a channel context of the provider
// "cryptbridge", driven through the dispatcher "CipherHub.dll"; the program
// owns the TCP connection and hands the provider the bytes it receives.
//
//   channel_copy server PORT HUB_SETTINGS SEND_FILE RECEIVE_FILE
//   channel_copy client PORT HUB_SETTINGS SEND_FILE RECEIVE_FILE
//
// The server waits on 127.0.0.1:PORT (0: a free port, printed as "listening
// on PORT") for one client. The client sends its file first, then receives
// the server's; the server does it the other way round. HUB_SETTINGS is the
// dispatcher's "tavocrypto.ini", which names cryptbridge and its settings
// file; that file's [SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS] names the key
// carrier, certificate, CAs and CRLs of the side. Both print what they sent
// and received with its SHA-256. Exit code 0 on success, 1 on failure (the
// reason on standard error), 2 for wrong arguments.
#include <openssl/evp.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "hub_channel.h"

namespace channel_example {
namespace {

constexpr std::size_t kLengthBytes = 8;
constexpr std::size_t kChunk = 1 << 20;

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

std::string Sha256(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  std::string text;
  char hex[3];
  for (unsigned int index = 0; index < length; ++index) {
    std::snprintf(hex, sizeof hex, "%02x", digest[index]);
    text += hex;
  }
  return text;
}

// A file goes as its length (8 bytes, most significant first) and its bytes, a megabyte per call.
bool SendFile(SecureChannel& channel, const TcpLink& link, const std::string& bytes) {
  std::string length(kLengthBytes, '\0');
  for (std::size_t index = 0; index < kLengthBytes; ++index) {
    length[kLengthBytes - 1 - index] = static_cast<char>((bytes.size() >> (8 * index)) & 0xFF);
  }
  if (!channel.Send(link, length)) return false;
  for (std::size_t offset = 0; offset < bytes.size(); offset += kChunk) {
    if (!channel.Send(link, std::string_view(bytes).substr(offset, kChunk))) return false;
  }
  return true;
}

std::optional<std::string> ReceiveFile(SecureChannel& channel, const TcpLink& link) {
  std::string received;
  while (received.size() < kLengthBytes) {
    if (!channel.Receive(link, received)) return std::nullopt;
  }
  std::uint64_t length = 0;
  for (std::size_t index = 0; index < kLengthBytes; ++index) {
    length = length << 8 | static_cast<unsigned char>(received[index]);
  }
  while (received.size() - kLengthBytes < length) {
    if (!channel.Receive(link, received)) return std::nullopt;
  }
  return received.substr(kLengthBytes, length);
}

// The server accepts every client whose certificate chain its CAs and CRLs
// verified; a real one would look the subject up in its list of clients.
std::int32_t AcceptVerifiedClient(CpdProviderHandle, void*, const KeyValidatorInfo* info, std::int32_t, void*, void*,
                                  char*, std::int32_t) {
  std::fprintf(stderr, "client: %s (issued by %s)\n", info->subject, info->issuer);
  return 1;
}

void AnnouncePort(int port) {
  std::printf("listening on %d\n", port);
  std::fflush(stdout);
}

int Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "channel_copy: %s: %s\n", what.c_str(), why.c_str());
  return 1;
}

int Run(bool server, int port, const std::string& hubSettings, const std::string& sendFile,
        const std::string& receiveFile) {
  const std::optional<std::string> outgoing = ReadFile(sendFile);
  if (!outgoing) return Fail("cannot read", sendFile);
  std::string error;
  const std::unique_ptr<Hub> hub = Hub::Open(hubSettings, &AcceptVerifiedClient, error);
  if (!hub) return Fail("the dispatcher did not start", error);
  SecureChannel channel(*hub, server);
  if (!channel.Made()) return Fail("no channel context", channel.Error());
  const TcpLink link = server ? TcpLink::Accept(port, &AnnouncePort) : TcpLink::Connect(port);
  if (!link.Connected()) return Fail("no connection", "127.0.0.1:" + std::to_string(port));
  if (!channel.Handshake(link)) return Fail("handshake", channel.Error());
  std::optional<std::string> incoming;
  if (server) incoming = ReceiveFile(channel, link);
  if (!SendFile(channel, link, *outgoing)) return Fail("sending", channel.Error());
  if (!server) incoming = ReceiveFile(channel, link);
  if (!incoming) return Fail("receiving", channel.Error());
  if (!WriteFile(receiveFile, *incoming)) return Fail("cannot write", receiveFile);
  std::printf("sent %zu bytes, SHA-256 %s\n", outgoing->size(), Sha256(*outgoing).c_str());
  std::printf("received %zu bytes, SHA-256 %s\n", incoming->size(), Sha256(*incoming).c_str());
  return 0;
}

}  // namespace
}  // namespace channel_example

int main(int argc, char** argv) {
  const std::string role = argc == 6 ? argv[1] : "";
  if (role != "server" && role != "client") {
    std::fprintf(stderr, "usage: channel_copy server|client PORT HUB_SETTINGS SEND_FILE RECEIVE_FILE\n");
    return 2;
  }
  return channel_example::Run(role == "server", std::atoi(argv[2]), argv[3], argv[4], argv[5]);
}
