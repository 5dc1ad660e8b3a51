// tls_memory_loop: the baseline of secure-channel throughput. A TLS client and server of
// plain OpenSSL in one process, each behind a pair of memory BIOs; the loop carries every
// byte between them through a buffer of its own, as a caller of a channel that does no
// networking does. Prints one line of key=value results for bench/run.
//
// The ENGINE interface is deprecated in OpenSSL 3.0, but on Debian 12 it is the only way
// to GOST suites in TLS.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Printed after the message of any std::invalid_argument, which main turns into exit code 2. Exit
// code 3 comes only from Unavailable.
constexpr const char* kUsage =
    "usage: tls_memory_loop [--suite NAME] [--megabytes M] [--seconds S] [--message BYTES] [--handshakes H]\n"
    "Suites: tls13-aes256gcm (default), tls12-aes256gcm, gost-kuznyechik, gost-magma.\n"
    "Runs H full handshakes (default 200), with certificates on both sides, then sends\n"
    "M megabytes (default 256) from client to server in messages of BYTES (default 65536),\n"
    "or less when S seconds have passed first.\n"
    "Exit code 3: the suite is not available here (no GOST engine).\n";

// The channel under measurement cuts data into pieces of this size per record write.
constexpr std::size_t kPiece = 16384;

// One selectable configuration. `tls13` decides both the single protocol version that MakeContext
// pins and which OpenSSL call takes `ciphers`. `gost` makes Run load the engine first and makes
// MakeKey and MakeCertificate use GOST keys and digests instead of RSA and SHA-256.
struct Suite {
  const char* name;
  bool tls13;
  const char* ciphers;  // a TLS 1.2 cipher list or TLS 1.3 cipher suites
  bool gost;
};

// The first entry is the default of Options::suite. --suite matches the `name` fields exactly.
constexpr Suite kSuites[] = {
    {"tls13-aes256gcm", true, "TLS_AES_256_GCM_SHA384", false},
    {"tls12-aes256gcm", false, "ECDHE-RSA-AES256-GCM-SHA384", false},
    {"gost-kuznyechik", false, "GOST2012-KUZNYECHIK-KUZNYECHIKOMAC", true},
    {"gost-magma", false, "GOST2012-MAGMA-MAGMAOMAC", true},
};

// A separate type so that main can tell "no GOST here" (exit 3) from other runtime failures (exit
// 1). Only LoadGostEngine throws it.
struct Unavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using KeyContextPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using ContextPtr = std::unique_ptr<SSL_CTX, Deleter<SSL_CTX, SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, Deleter<SSL, SSL_free>>;

// Drains the whole OpenSSL error queue into the message, each reason after "; ", so the queue is
// empty when the exception leaves. It never returns.
[[noreturn]] void Fail(const std::string& what) {
  std::string text = what;
  char reason[256];
  while (unsigned long code = ERR_get_error()) {
    ERR_error_string_n(code, reason, sizeof reason);
    text += std::string("; ") + reason;
  }
  throw std::runtime_error(text);
}

// Turns a false result into Fail, so OpenSSL's queued reasons travel with the label `what`.
void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// ENGINE_set_default with ENGINE_METHOD_ALL makes the engine serve the GOST algorithms that key
// generation, digest lookup and the GOST cipher lists need later. ENGINE_free drops only the
// reference from ENGINE_by_id; the one ENGINE_init took keeps the engine running.
void LoadGostEngine() {
  ENGINE_load_builtin_engines();
  ENGINE* engine = ENGINE_by_id("gost");
  if (engine == nullptr) throw Unavailable("the gost engine (libengine-gost-openssl) is not installed");
  const bool ready = ENGINE_init(engine) == 1 && ENGINE_set_default(engine, ENGINE_METHOD_ALL) == 1;
  ENGINE_free(engine);
  if (!ready) throw Unavailable("the gost engine does not start");
}

// Other suites get a 2048-bit RSA key. GOST suites get a GOST R 34.10-2012 256-bit key with
// parameter set "A", which exists only once the engine is loaded. EVP_PKEY_CTX_ctrl_str signals
// success with a positive value, not exactly 1.
KeyPtr MakeKey(bool gost) {
  if (!gost) {
    KeyPtr key(EVP_RSA_gen(2048));
    Check(key != nullptr, "RSA key generation");
    return key;
  }
  KeyContextPtr context(EVP_PKEY_CTX_new_id(NID_id_GostR3410_2012_256, nullptr));
  EVP_PKEY* key = nullptr;
  Check(context && EVP_PKEY_keygen_init(context.get()) == 1 &&
            EVP_PKEY_CTX_ctrl_str(context.get(), "paramset", "A") > 0 && EVP_PKEY_keygen(context.get(), &key) == 1,
        "GOST key generation");
  return KeyPtr(key);
}

// One self-signed certificate serves both ends, and each end trusts it: the handshake
// then does the signing and chain checks of mutual authentication.
CertPtr MakeCertificate(EVP_PKEY* key, bool gost) {
  CertPtr cert(X509_new());
  Check(cert != nullptr, "X509_new");
  X509_NAME* name = X509_get_subject_name(cert.get());
  // Valid from one hour ago to one day ahead, with serial 1. The issuer is set to the subject
  // name, which makes the certificate self-signed.
  Check(X509_set_version(cert.get(), X509_VERSION_3) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1) == 1 &&
            X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr &&
            X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400) != nullptr &&
            X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                       reinterpret_cast<const unsigned char*>("tls_memory_loop"), -1, -1, 0) == 1 &&
            X509_set_issuer_name(cert.get(), name) == 1 && X509_set_pubkey(cert.get(), key) == 1,
        "certificate fields");
  // The signing digest matches the key type. The GOST digest is looked up by NID and is null
  // without the engine, hence the null check.
  const EVP_MD* digest = gost ? EVP_get_digestbynid(NID_id_GostR3411_2012_256) : EVP_sha256();
  Check(digest != nullptr && X509_sign(cert.get(), key, digest) > 0, "certificate signature");
  return cert;
}

// Setting the minimum and the maximum to the same version leaves the handshake exactly one
// protocol, so the suite's cipher setting cannot be bypassed by negotiation.
ContextPtr MakeContext(const Suite& suite, bool server, X509* cert, EVP_PKEY* key) {
  ContextPtr context(SSL_CTX_new(server ? TLS_server_method() : TLS_client_method()));
  Check(context != nullptr, "SSL_CTX_new");
  SSL_CTX* c = context.get();
  const int version = suite.tls13 ? TLS1_3_VERSION : TLS1_2_VERSION;
  Check(SSL_CTX_set_min_proto_version(c, version) == 1 && SSL_CTX_set_max_proto_version(c, version) == 1,
        "protocol version");
  // The cipher string doubles as the failure label, so an unsupported suite names itself in the
  // error.
  Check((suite.tls13 ? SSL_CTX_set_ciphersuites(c, suite.ciphers) : SSL_CTX_set_cipher_list(c, suite.ciphers)) == 1,
        suite.ciphers);
  // Adding the end's own certificate to its trust store is what lets each side verify the peer's
  // identical self-signed certificate.
  Check(SSL_CTX_use_certificate(c, cert) == 1 && SSL_CTX_use_PrivateKey(c, key) == 1 &&
            SSL_CTX_check_private_key(c) == 1 && X509_STORE_add_cert(SSL_CTX_get_cert_store(c), cert) == 1,
        "certificate and key");
  // On the server this demands a client certificate, making every handshake mutually
  // authenticated. A missing or untrusted certificate fails the handshake.
  SSL_CTX_set_verify(c, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
  // Every handshake is a full one: no session cache, no tickets.
  SSL_CTX_set_session_cache_mode(c, SSL_SESS_CACHE_OFF);
  // SSL_OP_NO_TICKET stops TLS 1.2 tickets. SSL_CTX_set_num_tickets(0) stops a TLS 1.3 server from
  // sending NewSessionTicket messages.
  SSL_CTX_set_options(c, SSL_OP_NO_TICKET);
  if (server) SSL_CTX_set_num_tickets(c, 0);
  return context;
}

// One end of the channel: `in` holds the bytes that arrived from the peer, `out` the
// bytes that are to go to it.
struct Endpoint {
  // SSL_set_bio hands both memory BIOs to the SSL, which frees them with itself. `in` and `out`
  // are borrowed pointers kept only for Carry.
  Endpoint(SSL_CTX* context, bool server) : ssl(SSL_new(context)) {
    Check(ssl != nullptr, "SSL_new");
    in = BIO_new(BIO_s_mem());
    out = BIO_new(BIO_s_mem());
    Check(in && out, "BIO_new");
    SSL_set_bio(ssl.get(), in, out);
    // The role must be set before the first SSL_do_handshake, because a memory BIO pair does not
    // tell the SSL which side it is.
    server ? SSL_set_accept_state(ssl.get()) : SSL_set_connect_state(ssl.get());
  }
  SslPtr ssl;
  BIO* in = nullptr;
  BIO* out = nullptr;
};

// Carries what `from` produced to `to` through the caller's buffer.
void Carry(Endpoint& from, Endpoint& to, std::string& buffer) {
  // Moves everything queued in `from.out` into `to.in` in one piece. The same buffer serves every
  // call, so after the first messages it stops reallocating. With nothing pending, neither BIO is
  // touched.
  const std::size_t pending = BIO_ctrl_pending(from.out);
  if (pending == 0) return;
  buffer.resize(pending);
  Check(BIO_read(from.out, buffer.data(), static_cast<int>(pending)) == static_cast<int>(pending), "BIO_read");
  Check(BIO_write(to.in, buffer.data(), static_cast<int>(pending)) == static_cast<int>(pending), "BIO_write");
}

// True once this end's handshake is complete. WANT_READ or WANT_WRITE mean it waits for the peer's
// bytes. Any other outcome throws with OpenSSL's reasons.
bool Step(Endpoint& end) {
  const int result = SSL_do_handshake(end.ssl.get());
  if (result == 1) return true;
  const int error = SSL_get_error(end.ssl.get(), result);
  if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) Fail("handshake");
  return false;
}

// Each round steps the client and carries its output, then steps the server and carries its
// output. An end that is done reports done again when stepped, so the loop ends in the first round
// where both report done. The 32-round cap turns a stalled exchange into an error rather than a
// hang.
void Handshake(Endpoint& client, Endpoint& server, std::string& buffer) {
  for (int round = 0; round < 32; ++round) {
    const bool clientDone = Step(client);
    Carry(client, server, buffer);
    const bool serverDone = Step(server);
    Carry(server, client, buffer);
    if (clientDone && serverDone) return;
  }
  Fail("the handshake does not finish");
}

// `seconds` of zero or below means the data phase is bounded only by `megabytes`.
struct Options {
  const Suite* suite = &kSuites[0];
  double megabytes = 256;
  double seconds = 0;  // no limit
  std::size_t message = 65536;
  int handshakes = 200;
};

// Every option takes a value, so arguments are consumed in pairs, and a trailing lone option is
// reported as a missing value. Non-numeric values make std::stod, stoul or stoi throw
// std::invalid_argument (usage, exit 2). Values out of range throw std::out_of_range (exit 1).
Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument("missing value of " + std::string(arg));
    const std::string value = argv[++i];
    if (arg == "--suite") {
      // Reset to null so that a name matching no entry of kSuites can be detected after the
      // search.
      options.suite = nullptr;
      for (const Suite& suite : kSuites) {
        if (value == suite.name) options.suite = &suite;
      }
      if (options.suite == nullptr) throw std::invalid_argument("unknown suite " + value);
    } else if (arg == "--megabytes") {
      options.megabytes = std::stod(value);
    } else if (arg == "--seconds") {
      options.seconds = std::stod(value);
    } else if (arg == "--message") {
      options.message = std::stoul(value);
    } else if (arg == "--handshakes") {
      options.handshakes = std::stoi(value);
    } else {
      throw std::invalid_argument("unknown option " + std::string(arg));
    }
  }
  // `seconds` is not checked because any value of zero or below simply disables the time limit.
  if (options.message == 0 || options.handshakes < 1 || options.megabytes <= 0) {
    throw std::invalid_argument("--message, --handshakes and --megabytes must be positive");
  }
  return options;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// std::clock measures the CPU time of the whole process, which here is the one thread doing all of
// the work.
double CpuSecondsSince(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

int Run(const Options& options) {
  const Suite& suite = *options.suite;
  // The engine must be loaded before MakeKey, since GOST key generation and digests come from it.
  if (suite.gost) LoadGostEngine();
  KeyPtr key = MakeKey(suite.gost);
  CertPtr cert = MakeCertificate(key.get(), suite.gost);
  ContextPtr serverContext = MakeContext(suite, true, cert.get(), key.get());
  ContextPtr clientContext = MakeContext(suite, false, cert.get(), key.get());
  // The single carry buffer for every handshake and data transfer, as a caller of the channel
  // would keep.
  std::string wire;

  // CPU time beside wall time: on a shared machine the wall time also counts waiting.
  const std::clock_t handshakeCpu = std::clock();
  const auto handshakeStart = Clock::now();
  // Each iteration builds fresh endpoints on the same contexts. With caching and tickets off, each
  // one pays a full handshake. Their teardown falls inside the timed span.
  for (int i = 0; i < options.handshakes; ++i) {
    Endpoint client(clientContext.get(), false), server(serverContext.get(), true);
    Handshake(client, server, wire);
  }
  const double handshakeSeconds = SecondsSince(handshakeStart);
  const double handshakeCpuSeconds = CpuSecondsSince(handshakeCpu);

  // A separate untimed handshake sets up the connection used for the data phase.
  Endpoint client(clientContext.get(), false), server(serverContext.get(), true);
  Handshake(client, server, wire);
  const std::string message(options.message, 'x');
  std::string received;
  char piece[kPiece];
  // Megabytes are decimal. Example: 256 gives 256,000,000 bytes. With 65,536-byte messages, the
  // loop runs while `sent` is below that, so it sends 3,907 messages (256,049,152 bytes).
  const auto total = static_cast<std::size_t>(options.megabytes * 1e6);
  std::size_t sent = 0, arrived = 0;
  const std::clock_t dataCpu = std::clock();
  const auto dataStart = Clock::now();
  // Slow suites stop on time, so that one setting fits every suite.
  while (sent < total && (options.seconds <= 0 || sent == 0 || SecondsSince(dataStart) < options.seconds)) {
    // Each SSL_write gets at most kPiece bytes. A 65,536-byte message takes four writes; a
    // 20,000-byte one takes 16,384 then 3,616. Memory BIOs grow as needed, so a full-length return
    // is required.
    for (std::size_t at = 0; at < message.size(); at += kPiece) {
      const int length = static_cast<int>(std::min(kPiece, message.size() - at));
      Check(SSL_write(client.ssl.get(), message.data() + at, length) == length, "SSL_write");
    }
    sent += message.size();
    // One carry moves all records of the message to the server before it reads any of them.
    Carry(client, server, wire);
    received.clear();
    // Reads until the server has consumed every carried record. WANT_READ is the expected end; any
    // other error or a closed connection fails.
    for (;;) {
      const int length = SSL_read(server.ssl.get(), piece, sizeof piece);
      if (length <= 0) {
        Check(SSL_get_error(server.ssl.get(), length) == SSL_ERROR_WANT_READ, "SSL_read");
        break;
      }
      received.append(piece, static_cast<std::size_t>(length));
    }
    arrived += received.size();
    // With all records carried at once, each message must be fully readable in the same iteration.
    Check(received.size() == message.size(), "a message did not arrive whole");
  }
  const double dataSeconds = SecondsSince(dataStart);
  const double dataCpuSeconds = CpuSecondsSince(dataCpu);
  // The byte totals cover all messages, but the content comparison checks only the last message
  // received.
  Check(arrived == sent && received == message, "the data arrived changed");

  // Rates count bytes handed to SSL_write, in decimal megabytes. The protocol and cipher reported
  // are those of the data connection's client.
  std::printf(
      "suite=%s protocol=%s cipher=%s handshakes=%d handshake_seconds=%.3f handshake_cpu_seconds=%.3f "
      "handshakes_per_second=%.0f ms_per_handshake=%.2f cpu_ms_per_handshake=%.2f megabytes=%.1f seconds=%.3f "
      "cpu_seconds=%.3f megabytes_per_second=%.1f megabytes_per_cpu_second=%.1f\n",
      suite.name, SSL_get_version(client.ssl.get()), SSL_get_cipher_name(client.ssl.get()), options.handshakes,
      handshakeSeconds, handshakeCpuSeconds, options.handshakes / handshakeSeconds,
      handshakeSeconds * 1e3 / options.handshakes, handshakeCpuSeconds * 1e3 / options.handshakes,
      static_cast<double>(sent) / 1e6, dataSeconds, dataCpuSeconds, static_cast<double>(sent) / 1e6 / dataSeconds,
      dataCpuSeconds > 0 ? static_cast<double>(sent) / 1e6 / dataCpuSeconds : 0.0);
  return 0;
}

}  // namespace

// Unavailable derives from std::runtime_error, so its handler must precede the std::exception one
// for exit code 3 to be reachable.
int main(int argc, char** argv) {
  try {
    return Run(ParseOptions(argc, argv));
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "tls_memory_loop: %s\n%s", error.what(), kUsage);
    return 2;
  } catch (const Unavailable& error) {
    std::fprintf(stderr, "tls_memory_loop: %s\n", error.what());
    return 3;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tls_memory_loop: %s\n", error.what());
    return 1;
  }
}
