// One side of a channel, made through the library the way the provider makes its
// channel contexts, with the byte exchange of a handshake and of data.
#pragma once

#include <string>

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

struct EndpointSetup {
  int side = SPRO_CLIENT;
  CarrierIdentity identity;
  std::string trusted_ca;
  int auth_mode = SPRO_AUTH_REQUIRE;
  std::string crl = {};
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

  SPRO_SSL* connection() const { return connection_; }
  int last_alert() const { return alert_; }

 private:
  SPRO_PSE* carrier_ = nullptr;
  SPRO_CERT* certificate_ = nullptr;
  SPRO_PRIVATE_KEY* key_ = nullptr;
  SPRO_CERT* ca_ = nullptr;
  SPRO_CRL* crl_ = nullptr;
  SPRO_SSL_CTX* context_ = nullptr;
  SPRO_SSL* connection_ = nullptr;
  int alert_ = 0;
};

// Runs both handshakes in memory until both are complete or one fails; true when both complete.
bool HandshakeInMemory(Endpoint& client, Endpoint& server);

}  // namespace sslpro_test
