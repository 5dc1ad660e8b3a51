// One side of a channel, made through the library the way the provider makes its
// channel contexts, with the byte exchange of a handshake and of data.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pse/key_carrier.h"
#include "pse_testing/test_pki.h"
#include "sslpro.h"

namespace sslpro_test {

inline constexpr const char* kCarrierPassword = "channel password";

// A key carrier holding a key whose certificate the CA issued.
struct CarrierIdentity {
  std::string carrier;
  std::string certificate;
  std::string key_file;
};
CarrierIdentity MakeCarrierIdentity(const std::filesystem::path& directory, const std::string& name,
                                    const testpki::Credentials& ca, testpki::KeyKind kind, long serial,
                                    testpki::Validity validity = {});

// A CRL of the CA revoking the serial numbers, in a folder of its own under the
// directory (the test PKI gives every CRL file the same name).
std::string IssueCrlInFolder(const std::filesystem::path& directory, const std::string& folder,
                             const testpki::Credentials& ca, const std::vector<long>& revoked = {});

struct EndpointSetup {
  int side = SPRO_CLIENT;
  CarrierIdentity identity = {};  // left empty: no certificate of our own
  std::string trusted_ca = {};
  int auth_mode = SPRO_AUTH_REQUIRE;
  // Added the way the provider adds CRL files: a file that does not read as a CRL is skipped.
  std::vector<std::string> crls = {};
  int verify_flags = SPRO_VERIFY_CRL | SPRO_VERIFY_TIME | SPRO_VERIFY_CRL_CHAIN;
  std::optional<int> extensions_usage = {};  // unset: the provider's, -1 for a server and 0 for a client
};

class Endpoint {
 public:
  explicit Endpoint(const EndpointSetup& setup);
  ~Endpoint();
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  // The last failure of the library, "" when none is pending.
  static std::string LastError();

  // One handshake call with the peer's bytes; output gets the bytes for the peer.
  int HandshakeStep(const std::string& input, std::string& output);
  // Records for the data, however many calls that takes.
  std::string Encrypt(const std::string& data);
  // One read call; plaintext gets what came out.
  int DecryptStep(const std::string& records, std::string& plaintext, int* alert = nullptr);
  // What the connection has to send without new data (an alert it raised while reading).
  std::string PendingOutput();

  SPRO_SSL* connection() const { return connection_; }
  int last_alert() const { return alert_; }

 private:
  // As the provider: a CRL file that does not read is skipped.
  void AddCrl(const std::string& file);
  // The carrier, and the random generator seeded from it when nothing seeded it yet.
  void OpenCarrier(const CarrierIdentity& identity);
  // Our certificate and key from the carrier, checked with the context as the provider checks them.
  void UseIdentity(const CarrierIdentity& identity);
  // One write call with the data (none: only what waits); appends what it produced.
  int WriteCall(std::string_view data, std::string& records);

  SPRO_PSE* carrier_ = nullptr;
  SPRO_CERT* certificate_ = nullptr;
  SPRO_PRIVATE_KEY* key_ = nullptr;
  SPRO_CERT* ca_ = nullptr;
  SPRO_SSL_CTX* context_ = nullptr;
  SPRO_SSL* connection_ = nullptr;
  int alert_ = 0;
};

// Runs both handshakes in memory until both are complete or one fails; true when both complete.
bool HandshakeInMemory(Endpoint& client, Endpoint& server);

}  // namespace sslpro_test
