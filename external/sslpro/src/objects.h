// The objects handed out as SPRO_ handles, and their registries.
#pragma once

#include <openssl/ssl.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pse/handle_registry.h"
#include "pse/key_carrier.h"
#include "pse/openssl_ptr.h"
#include "pse/secret_bytes.h"
#include "sslpro.h"

namespace sslpro {

using SslContextPtr = std::unique_ptr<SSL_CTX, pse::FreeWith<SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, pse::FreeWith<SSL_free>>;

struct PasswordPrompt {
  SPRO_PASSWORD_CALLBACK callback = nullptr;
  void* user_data = nullptr;
};

struct Certificate {
  std::filesystem::path path;
  pse::CertificatePtr x509;
  std::optional<std::string> verify_results;
};

struct Crl {
  std::filesystem::path path;
  pse::CrlPtr crl;
};

struct Carrier {
  std::string path;  // as the caller wrote it
  std::optional<pse::SecretBytes> password;
  PasswordPrompt prompt;
  std::shared_ptr<const pse::KeyCarrier> opened;
};

struct PrivateKey {
  std::shared_ptr<const pse::KeyCarrier> carrier;
  std::filesystem::path path;
  PasswordPrompt prompt;
  pse::KeyPtr key;
};

struct SslContext {
  SslContextPtr ctx;
  int side = SPRO_SERVER;
  int verify_flags = SPRO_VERIFY_CRL | SPRO_VERIFY_TIME | SPRO_VERIFY_CRL_CHAIN;
  bool check_extensions = true;
};

struct Connection {
  SslPtr ssl;
  BIO* from_peer = nullptr;  // owned by ssl
  BIO* to_peer = nullptr;    // owned by ssl
  int alert = 0;             // the last alert seen during the current call
};

// The live object behind a handle; throws Failure for anything else.
Certificate& CertificateOf(const SPRO_CERT* handle);
Crl& CrlOf(const SPRO_CRL* handle);
Carrier& CarrierOf(const SPRO_PSE* handle);
PrivateKey& PrivateKeyOf(const SPRO_PRIVATE_KEY* handle);
SslContext& SslContextOf(const SPRO_SSL_CTX* handle);
Connection& ConnectionOf(const SPRO_SSL* handle);

pse::HandleRegistry<Certificate>& Certificates();
pse::HandleRegistry<Crl>& Crls();
pse::HandleRegistry<Carrier>& Carriers();
pse::HandleRegistry<PrivateKey>& PrivateKeys();
pse::HandleRegistry<SslContext>& SslContexts();
pse::HandleRegistry<Connection>& Connections();

}  // namespace sslpro
