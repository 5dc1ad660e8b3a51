// channel_memory_loop: the secure channel of cryptbridge measured the way
// bench/tls_memory_loop measures plain OpenSSL: a client and a server channel
// context in one process, driven through "CipherHub.dll" beside the program,
// every byte carried between them by the loop. GOST R 34.10-2012 (256-bit)
// keys on key carriers, certificates of a CA with its current CRL. Prints one
// line of key=value results for bench/run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "cryptbridge/channel/example/hub_library.h"
#include "pse/key_carrier.h"
#include "pse_testing/test_pki.h"

namespace {

using channel_example::ErrorText;
using channel_example::Hub;
using channel_example::ProviderBlock;

// Printed after the message of every invalid-argument error.
constexpr const char* kUsage =
    "usage: channel_memory_loop [--megabytes M] [--seconds S] [--message BYTES] [--handshakes H]\n"
    "Makes H pairs of channel contexts and runs their handshakes (default 200), then sends\n"
    "M megabytes (default 256) from client to server in messages of BYTES (default 65536),\n"
    "or less when S seconds have passed first.\n";
constexpr char kPassword[] = "bench carrier";
// Passed as the primary language of each context.
constexpr std::uint16_t kEnglish = 0x09;
constexpr std::uint32_t kServerUsage = 3;
constexpr std::uint32_t kClientUsage = 4;
// Tells CPDAPI_NewCryptoContext to take its settings from the ChannelParams record it is given.
constexpr std::int32_t kFromRecord = 4;
// Steps each side may take before the handshake is reported as not finishing.
constexpr int kHandshakeRounds = 32;

struct Options {
  double megabytes = 256;
  // Zero or less means no limit; the data loop checks "<= 0".
  double seconds = 0;  // no limit
  std::size_t message = 65536;
  int handshakes = 200;
};

// Arguments come as flag-value pairs. A flag without a value, an unknown flag or a non-numeric
// value throws invalid_argument, which main reports with the usage; an out-of-range number throws
// out_of_range and exits with 1.
Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument("missing value of " + arg);
    const std::string value = argv[++i];
    if (arg == "--megabytes") {
      options.megabytes = std::stod(value);
    } else if (arg == "--seconds") {
      options.seconds = std::stod(value);
    } else if (arg == "--message") {
      options.message = std::stoul(value);
    } else if (arg == "--handshakes") {
      options.handshakes = std::stoi(value);
    } else {
      throw std::invalid_argument("unknown option " + arg);
    }
  }
  // --seconds may be zero or negative; it then sets no limit.
  if (options.message == 0 || options.handshakes < 1 || options.megabytes <= 0) {
    throw std::invalid_argument("--message, --handshakes and --megabytes must be positive");
  }
  return options;
}

// A folder of its own for the material, removed at the end.
class WorkFolder {
 public:
  // mkdtemp replaces the XXXXXX in place, so afterwards pattern names the created folder; data()
  // is writable since C++17.
  WorkFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "channel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no work folder");
    path_ = pattern;
  }
  ~WorkFolder() {
    std::error_code ignored;
    // Removal errors are swallowed so the destructor never throws.
    std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The field must hold the text and its terminator: a 1023-character text fits, a 1024-character
// one throws.
void SetField(char (&field)[1024], const std::string& text) {
  if (text.size() >= sizeof field) throw std::runtime_error("path too long: " + text);
  std::memcpy(field, text.c_str(), text.size() + 1);
}

// A key carrier with a new key and the CA's certificate for it, as a record of the channel.
ChannelParams SideRecord(const std::filesystem::path& folder, const std::string& side,
                         const testpki::Credentials& ca, const std::string& crl, long serial) {
  pse::KeyPtr key = testpki::NewKey(testpki::KeyKind::kGost256);
  const std::filesystem::path carrierPath = folder / (side + "-pse");
  pse::KeyCarrier carrier = pse::KeyCarrier::Create(carrierPath, pse::SecretFromText(kPassword));
  const std::string keyFile = carrier.StoreKey(key.get(), nullptr, {}).string();
  // Each side gets its own serial from the caller (client 2, server 3).
  const std::string certificate = testpki::IssueForKey(ca, key.get(), folder, side, {side}, serial);
  ChannelParams record{};
  // Version 3, so the provider reads the CA, CRL and carrier password fields set below.
  record.version = kChannelParamsVersion3;
  SetField(record.psePath, carrierPath.string());
  SetField(record.certificateFile, certificate);
  SetField(record.privateKeyFile, keyFile);
  SetField(record.trustedCaFile, ca.certificate);
  SetField(record.crlFile, crl);
  SetField(record.psePassword, kPassword);
  return record;
}

// Key validator that accepts every peer.
std::int32_t AcceptPeer(CpdProviderHandle, void*, const KeyValidatorInfo*, std::int32_t, void*, void*, char*,
                        std::int32_t) {
  return 1;
}

// The suite of a TLS 1.2 ServerHello at the start of the server's first flight, as bench/run names them.
std::string SuiteOfServerHello(const std::string& flight) {
  // 5 bytes of record header, 4 of handshake header, 2 of version and 32 of random put the
  // session-id length byte at offset 43.
  constexpr std::size_t kSessionIdLength = 5 + 4 + 2 + 32;
  if (flight.size() <= kSessionIdLength + 2) return "unknown";
  // Example: with an empty session id, byte 43 is 0 and the suite is read from offsets 44 and 45;
  // with a 32-byte session id, from 76 and 77.
  const std::size_t at = kSessionIdLength + 1 + static_cast<unsigned char>(flight[kSessionIdLength]);
  if (flight.size() < at + 2) return "unknown";
  // The suite is big-endian in the record.
  const unsigned id = static_cast<unsigned char>(flight[at]) << 8 | static_cast<unsigned char>(flight[at + 1]);
  switch (id) {
    case 0xC100: return "gost-kuznyechik cipher=GOST2012-KUZNYECHIK-KUZNYECHIKOMAC";
    case 0xC101: return "gost-magma cipher=GOST2012-MAGMA-MAGMAOMAC";
    case 0xC102: return "gost-28147 cipher=IANA-GOST2012-GOST8912-GOST8912";
    case 0xFF85: return "gost-28147 cipher=GOST2012-GOST8912-GOST8912";
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "other cipher=0x%04X", id);
      return text;
    }
  }
}

class ChannelPair {
 public:
  // hub_ is declared before client_ and server_, so it is set before Make uses it.
  ChannelPair(const Hub& hub, ChannelParams& clientRecord, ChannelParams& serverRecord)
      : hub_(hub), client_(Make(kClientUsage, clientRecord)), server_(Make(kServerUsage, serverRecord)),
        clientBlock_(hub), serverBlock_(hub) {}
  ~ChannelPair() {
    for (CpdCryptoContext context : {client_, server_}) {
      HUB_CALL(hub_, CPDAPI_FreeCryptoContext)(hub_.provider(), context, nullptr, 0, nullptr, nullptr, nullptr, 0);
    }
  }
  ChannelPair(const ChannelPair&) = delete;
  ChannelPair& operator=(const ChannelPair&) = delete;

  // Runs both handshakes; the server's first flight tells the suite.
  std::string Handshake() {
    std::string toServer, toClient, firstServerFlight;
    bool clientDone = false, serverDone = false;
    // Each round gives the client a step with what the server sent, then the server a step with
    // what the client just sent.
    for (int round = 0; round < kHandshakeRounds && !(clientDone && serverDone); ++round) {
      if (!clientDone) clientDone = Step(client_, clientBlock_, toClient, toServer);
      if (!serverDone) {
        serverDone = Step(server_, serverBlock_, toServer, toClient);
        // The client's step has already emptied toClient, so toClient here holds only what the
        // server just produced; the first nonempty one is kept for the suite.
        if (firstServerFlight.empty()) firstServerFlight = toClient;
      }
    }
    if (!(clientDone && serverDone)) throw std::runtime_error("the handshake does not finish");
    return SuiteOfServerHello(firstServerFlight);
  }

  // Client to server; returns the plaintext that arrived.
  std::string_view Carry(std::string_view message) {
    ErrorText err;
    // The client's records land in clientBlock_, reused for every message.
    if (HUB_CALL(hub_, CPDAPI_EnCryptData)(hub_.provider(), client_, message.data(),
                                           static_cast<std::uint32_t>(message.size()), clientBlock_.Block(),
                                           clientBlock_.Length(), nullptr, 0, nullptr, nullptr, err.text,
                                           err.size()) != kCpdStatusDone) {
      throw std::runtime_error(std::string("CPDAPI_EnCryptData: ") + err.text);
    }
    // The view points into clientBlock_ and stays valid until the block is next written.
    const std::string_view records = clientBlock_.Contents();
    if (HUB_CALL(hub_, CPDAPI_DeCryptData)(hub_.provider(), server_, records.data(),
                                           static_cast<std::uint32_t>(records.size()), serverBlock_.Block(),
                                           serverBlock_.Length(), nullptr, 0, nullptr, nullptr, err.text,
                                           err.size()) != kCpdStatusDone) {
      throw std::runtime_error(std::string("CPDAPI_DeCryptData: ") + err.text);
    }
    // The view points into serverBlock_, so the caller must use it before the next call on this
    // pair.
    return serverBlock_.Contents();
  }

 private:
  CpdCryptoContext Make(std::uint32_t usage, ChannelParams& record) const {
    ErrorText err;
    CpdCryptoContext context = HUB_CALL(hub_, CPDAPI_NewCryptoContext)(
        hub_.provider(), usage, kEnglish, 1, 1, nullptr, kFromRecord, nullptr, nullptr, nullptr, &record, 0, nullptr,
        nullptr, err.text, err.size());
    if (context == nullptr) throw std::runtime_error(std::string("CPDAPI_NewCryptoContext: ") + err.text);
    return context;
  }

  // One handshake call with what arrived; true when this side is done.
  bool Step(CpdCryptoContext context, ProviderBlock& block, std::string& inbox, std::string& peerInbox) {
    ErrorText err;
    const std::int32_t status = HUB_CALL(hub_, CPDAPI_HandShake)(
        hub_.provider(), context, nullptr, inbox.data(), static_cast<std::int32_t>(inbox.size()), block.Block(),
        block.Length(), nullptr, 0, nullptr, nullptr, err.text, err.size());
    // Input is handed over once: the inbox is emptied whatever the status.
    inbox.clear();
    // Only a reply-ready status carries bytes for the peer; they are appended because the peer may
    // not yet have taken earlier ones.
    if (status == kCpdStatusReplyReady) peerInbox += block.Contents();
    if (status == kCpdStatusFailed) throw std::runtime_error(std::string("CPDAPI_HandShake: ") + err.text);
    // Any other status that is not a failure returns false, and the loop gives the other side its
    // turn.
    return status == kCpdStatusDone;
  }

  const Hub& hub_;
  CpdCryptoContext client_;
  CpdCryptoContext server_;
  ProviderBlock clientBlock_;
  ProviderBlock serverBlock_;
};

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
// std::clock counts processor time of the whole process, so work done by threads inside the
// provider is included.
double CpuSecondsSince(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

int Run(const Options& options) {
  // Declared first so it is destroyed last, after the hub and everything using the files in it.
  const WorkFolder folder;
  const testpki::Credentials ca = testpki::MakeCa(folder.path(), "ca", testpki::KeyKind::kGost256);
  const std::string crl = testpki::IssueCrl(ca, folder.path(), {});
  ChannelParams clientRecord = SideRecord(folder.path(), "client", ca, crl, 2);
  ChannelParams serverRecord = SideRecord(folder.path(), "server", ca, crl, 3);
  const std::string hubSettings = (folder.path() / "tavocrypto.ini").string();
  // The dispatcher loads a module named by a relative path from the current folder: name it in full.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  // The temporary stream is flushed and closed at the end of the statement, before Hub::Open reads
  // the file.
  std::ofstream(hubSettings) << "[CryptoProviders]\nSignalCom=1\n\n[SignalCom]\nModule="
                             << (program.parent_path() / "cryptbridge.dll").string()
                             << "\nIniFile=" << (folder.path() / "cryptbridge.ini").string() << "\n";
  std::string error;
  const std::unique_ptr<Hub> hub = Hub::Open(hubSettings, &AcceptPeer, error);
  if (!hub) throw std::runtime_error("the dispatcher did not start: " + error);

  // A connection of the provider is a pair of contexts: making them (reading
  // the key carriers, checking the certificates) is timed apart from the handshake.
  double makingSeconds = 0, makingCpuSeconds = 0, handshakeSeconds = 0, handshakeCpuSeconds = 0;
  // Each pair is destroyed at the end of its iteration, after the timers are read, so freeing
  // contexts is counted in neither time.
  for (int i = 0; i < options.handshakes; ++i) {
    std::clock_t cpu = std::clock();
    auto start = Clock::now();
    ChannelPair pair(*hub, clientRecord, serverRecord);
    makingSeconds += SecondsSince(start);
    makingCpuSeconds += CpuSecondsSince(cpu);
    cpu = std::clock();
    start = Clock::now();
    pair.Handshake();
    handshakeSeconds += SecondsSince(start);
    handshakeCpuSeconds += CpuSecondsSince(cpu);
  }

  // A separate pair for the data phase; its handshake is not timed and gives the suite printed.
  ChannelPair pair(*hub, clientRecord, serverRecord);
  const std::string suite = pair.Handshake();
  const std::string message(options.message, 'x');
  // Megabytes are 10^6 bytes: the defaults give 256,000,000 bytes, sent as 3,907 messages of
  // 65,536, so 256,049,152 bytes in all, as the last message overshoots.
  const auto total = static_cast<std::size_t>(options.megabytes * 1e6);
  std::size_t sent = 0;
  const std::clock_t dataCpu = std::clock();
  const auto dataStart = Clock::now();
  // The time limit is checked only between messages, and the first message goes even when S has
  // already passed.
  while (sent < total && (options.seconds <= 0 || sent == 0 || SecondsSince(dataStart) < options.seconds)) {
    // The arrived plaintext is compared byte for byte with what was sent.
    if (pair.Carry(message) != message) throw std::runtime_error("a message did not arrive whole");
    sent += message.size();
  }
  const double dataSeconds = SecondsSince(dataStart);
  const double dataCpuSeconds = CpuSecondsSince(dataCpu);
  std::printf(
      "suite=%s protocol=TLSv1.2 handshakes=%d handshake_seconds=%.3f handshake_cpu_seconds=%.3f "
      "handshakes_per_second=%.0f ms_per_handshake=%.2f cpu_ms_per_handshake=%.2f ms_per_context_pair=%.2f "
      "cpu_ms_per_context_pair=%.2f megabytes=%.1f seconds=%.3f cpu_seconds=%.3f megabytes_per_second=%.1f "
      "megabytes_per_cpu_second=%.1f\n",
      suite.c_str(), options.handshakes, handshakeSeconds, handshakeCpuSeconds, options.handshakes / handshakeSeconds,
      handshakeSeconds * 1e3 / options.handshakes, handshakeCpuSeconds * 1e3 / options.handshakes,
      makingSeconds * 1e3 / options.handshakes, makingCpuSeconds * 1e3 / options.handshakes,
      static_cast<double>(sent) / 1e6, dataSeconds, dataCpuSeconds, static_cast<double>(sent) / 1e6 / dataSeconds,
      dataCpuSeconds > 0 ? static_cast<double>(sent) / 1e6 / dataCpuSeconds : 0.0);
  return 0;
}

}  // namespace

// Exit code 2 for bad arguments (with the usage), 1 for any other failure.
int main(int argc, char** argv) {
  try {
    return Run(ParseOptions(argc, argv));
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "channel_memory_loop: %s\n%s", error.what(), kUsage);
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "channel_memory_loop: %s\n", error.what());
    return 1;
  }
}
