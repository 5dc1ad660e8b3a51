/*
 * Drives a headless Chromium through chromedriver over the W3C WebDriver HTTP protocol, with no
 * HTTP or WebDriver library. The BrowserSession constructor starts chromedriver on a free loopback
 * port, waits for it to be ready and opens a session; the destructor deletes the session and stops
 * the driver's process group. Every command goes through Command, which sends one request on a
 * fresh socket via Exchange and returns the JSON "value" of the answer, throwing on transport or
 * WebDriver errors. The element methods pass around the string ids that WebDriver gives to
 * elements.
 */
#include "webdriver_session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "report_reader.h"

// Passed to posix_spawnp, so chromedriver inherits the test's environment.
extern char** environ;

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Used as the send and receive timeout of each command's socket; a receive that waits longer makes
// recv fail.
constexpr auto kCommandTimeout = 90s;
// How long WaitForDriver polls /status before giving up.
constexpr auto kDriverStartTimeout = 30s;
// The longest a driver and its browser may live, whatever becomes of the test.
constexpr const char* kDriverLifetimeSeconds = "300";
// How WebDriver marks an element reference in JSON.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";

class Socket {
 public:
  // SOCK_CLOEXEC keeps these sockets out of processes spawned later. The destructor closes the
  // descriptor on every path, exceptions included.
  Socket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (fd_ < 0) throw std::runtime_error("no socket");
  }
  ~Socket() { close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port of 127.0.0.1 that nobody listens on now.
int FreeLoopbackPort() {
  // Binding to port 0 lets the kernel pick a port, and getsockname reads which one. The probe
  // socket closes on return, which leaves the port unused for chromedriver to take.
  Socket probe;
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (bind(probe.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(probe.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free port on 127.0.0.1");
  }
  return ntohs(address.sin_port);
}

struct HttpReply {
  int status = 0;
  std::string body;
};

// The value of Content-Length in a reply's header; npos when it has none.
std::size_t ContentLength(std::string_view header) {
  // Header names are case-insensitive, so the search runs on a lower-cased copy. The name with its
  // leading CRLF is 17 characters, so the number starts at name + 17; std::stoul skips the spaces
  // before it.
  std::string lower(header);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t name = lower.find("\r\ncontent-length:");
  if (name == std::string::npos) return std::string::npos;
  return std::stoul(lower.substr(name + 17));
}

// One HTTP/1.1 request on a connection of its own. chromedriver keeps the connection
// open after its reply whatever the request asks, so the reply ends by its length.
HttpReply Exchange(int port, const std::string& method, const std::string& path, const std::string& body) {
  // A new connection for every request, each with the 90-second send and receive timeouts set
  // before connect.
  Socket socket;
  const timeval timeout{std::chrono::seconds(kCommandTimeout).count(), 0};
  setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  const sockaddr_in address = Loopback(port);
  if (connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("chromedriver does not answer on port " + std::to_string(port));
  }
  std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                        "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  // send may take only part of the request, so the loop sends the rest until it is gone.
  // MSG_NOSIGNAL turns a closed connection into an error return instead of SIGPIPE.
  for (std::string_view rest = request; !rest.empty();) {
    const ssize_t sent = send(socket.fd(), rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent <= 0) throw std::runtime_error("cannot send " + method + " " + path);
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }
  std::string reply;
  std::size_t headerEnd = std::string::npos;
  std::size_t length = std::string::npos;
  char buffer[65536];
  // Reads until the header has ended and the body holds Content-Length bytes. A reply without
  // Content-Length is read until the peer closes, and recv failing from the timeout throws. The
  // header is searched only until its end is found, and the length is parsed once.
  while (headerEnd == std::string::npos || length == std::string::npos || reply.size() < headerEnd + 4 + length) {
    const ssize_t got = recv(socket.fd(), buffer, sizeof buffer, 0);
    if (got < 0) throw std::runtime_error("no reply in time to " + method + " " + path);
    if (got == 0) break;
    reply.append(buffer, static_cast<std::size_t>(got));
    if (headerEnd == std::string::npos && (headerEnd = reply.find("\r\n\r\n")) != std::string::npos) {
      length = ContentLength(std::string_view(reply).substr(0, headerEnd));
    }
  }
  if (reply.compare(0, 9, "HTTP/1.1 ") != 0 || headerEnd == std::string::npos) {
    throw std::runtime_error("not an HTTP reply to " + method + " " + path);
  }
  // The status is the three digits after "HTTP/1.1 "; the body is everything after the blank line.
  return {std::stoi(reply.substr(9, 3)), reply.substr(headerEnd + 4)};
}

// at throws when the JSON is no element reference.
std::string ElementOf(const nlohmann::json& value) { return value.at(kElementKey).get<std::string>(); }

}  // namespace

// Each command below needs chromedriver, so it is started first. Any failure after that stops the
// driver before rethrowing, so a failed constructor leaves no process behind; the destructor does
// not run then.
BrowserSession::BrowserSession(int windowWidth, int windowHeight) {
  StartDriver();
  try {
    WaitForDriver();
    const nlohmann::json options = {
        {"binary", CHROMIUM_BINARY},
        {"args",
         {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
          "--disable-background-networking", "--disable-component-update", "--disable-sync",
          "--user-data-dir=" + dir_.File("profile"),
          "--window-size=" + std::to_string(windowWidth) + "," + std::to_string(windowHeight)}}};
    const nlohmann::json capabilities = {
        {"capabilities", {{"alwaysMatch", {{"browserName", "chrome"}, {"goog:chromeOptions", options}}}}}};
    session_ = Command("POST", "/session", capabilities).at("sessionId").get<std::string>();
    // Page loads may take 60 s and scripts 30 s. The implicit wait of 0 makes a search answer at
    // once instead of waiting for elements to appear.
    Command("POST", SessionPath("/timeouts"), {{"pageLoad", 60000}, {"script", 30000}, {"implicit", 0}});
  } catch (...) {
    StopDriver();
    throw;
  }
}

BrowserSession::~BrowserSession() {
  // session_ is set only once POST /session succeeds, so an empty id means there is no session to
  // delete.
  if (!session_.empty()) {
    try {
      Command("DELETE", SessionPath(""));
    } catch (const std::exception&) {
      // The process group goes below all the same.
    }
  }
  StopDriver();
}

void BrowserSession::StartDriver() {
  port_ = FreeLoopbackPort();
  const std::string log = dir_.File("chromedriver.log");
  // The spawned program is timeout, which ends chromedriver after kDriverLifetimeSeconds and kills
  // it 5 s later if it is still running. driver_ holds timeout's process id. The command strings
  // must outlive posix_spawnp, because argv points into them.
  std::vector<std::string> command = {"timeout", "-k", "5", kDriverLifetimeSeconds, CHROMEDRIVER_BINARY,
                                      "--port=" + std::to_string(port_), "--log-path=" + log};
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own, so that ending it ends the browser too.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Process group 0 makes the child the leader of a new group whose id equals driver_, which
  // StopDriver signals as -driver_.
  posix_spawnattr_setpgroup(&attributes, 0);
  const int failed = posix_spawnp(&driver_, "timeout", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    // -1 tells StopDriver there is nothing to stop.
    driver_ = -1;
    throw std::runtime_error("cannot start chromedriver");
  }
}

void BrowserSession::WaitForDriver() {
  const auto deadline = std::chrono::steady_clock::now() + kDriverStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    try {
      if (Command("GET", "/status").value("ready", false)) return;
    } catch (const std::runtime_error&) {
      // Not listening yet.
    }
    std::this_thread::sleep_for(100ms);
  }
  throw std::runtime_error("chromedriver not ready within " + std::to_string(kDriverStartTimeout.count()) + " s");
}

void BrowserSession::StopDriver() {
  // Returns at once when no driver was started or it was already stopped.
  if (driver_ <= 0) return;
  kill(-driver_, SIGTERM);
  // The group's leader is reaped only after the last signal, so that its id, which names
  // the group, cannot pass to another process before.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  siginfo_t ended{};
  // WNOWAIT observes the exit without reaping, and WNOHANG keeps the loop polling every 20 ms for
  // up to 10 s. si_pid stays 0 while the process still runs.
  while (waitid(P_PID, static_cast<id_t>(driver_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  kill(-driver_, SIGKILL);  // whatever of the group outlived chromedriver
  // Reaps the leader only now, after the group has received its SIGKILL.
  waitpid(driver_, nullptr, 0);
  driver_ = -1;
}

nlohmann::json BrowserSession::Command(const std::string& method, const std::string& path,
                                       const nlohmann::json& body) {
  // A null body, the default for commands without one, sends an empty request body.
  const HttpReply reply = Exchange(port_, method, path, body.is_null() ? std::string() : body.dump());
  // Parsing without exceptions returns a discarded value for a body that is not JSON, which the
  // check below turns into a runtime_error with the HTTP status.
  const nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
  if (answer.is_discarded() || !answer.contains("value")) {
    throw std::runtime_error(method + " " + path + ": not a WebDriver answer (HTTP " + std::to_string(reply.status) + ")");
  }
  const nlohmann::json& value = answer.at("value");
  // Any status other than 200 is a WebDriver error. Its "error" code and at most 300 characters of
  // its message go into the exception.
  if (reply.status != 200) {
    throw std::runtime_error(method + " " + path + ": " + value.value("error", "?") + ": " +
                             value.value("message", "").substr(0, 300));
  }
  return value;
}

void BrowserSession::Open(const std::string& url) { Command("POST", SessionPath("/url"), {{"url", url}}); }

std::vector<std::string> BrowserSession::FindAll(const std::string& css, const std::string& within) {
  // An empty within searches the whole page; otherwise the search is limited to the descendants of
  // that element.
  const std::string scope = within.empty() ? "" : "/element/" + within;
  std::vector<std::string> elements;
  for (const nlohmann::json& found :
       Command("POST", SessionPath(scope + "/elements"), {{"using", "css selector"}, {"value", css}})) {
    elements.push_back(ElementOf(found));
  }
  return elements;
}

std::string BrowserSession::Find(const std::string& css, const std::string& within) {
  std::vector<std::string> elements = FindAll(css, within);
  // Find returns the first match in document order and throws when there is none.
  if (elements.empty()) throw std::runtime_error("no element matches " + css);
  return elements.front();
}

std::string BrowserSession::Text(const std::string& element) {
  return Command("GET", SessionPath("/element/" + element + "/text")).get<std::string>();
}

bool BrowserSession::Displayed(const std::string& element) {
  return Command("GET", SessionPath("/element/" + element + "/displayed")).get<bool>();
}

void BrowserSession::Click(const std::string& element) {
  // POST commands take a JSON body, so Click sends an empty object rather than no body.
  Command("POST", SessionPath("/element/" + element + "/click"), nlohmann::json::object());
}

std::string BrowserSession::ScreenshotPng() {
  // WebDriver returns the screenshot as base64 text, which is decoded to the PNG bytes.
  return DecodeBase64(Command("GET", SessionPath("/screenshot")).get<std::string>());
}

}  // namespace e2e
