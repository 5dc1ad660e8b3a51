#include "tls_context.h"

#include "failure.h"
#include "library_state.h"
#include "pse/gost_engine.h"

namespace sslpro {
namespace {

// GOST suites exist for TLS 1.2 only; GOST 2001 and null-cipher suites are left out.
constexpr const char* kGostSuites = "aGOST12:!eNULL";
constexpr const char* kStandardSuites = "DEFAULT:!aGOST12:!aGOST01:!kGOST";
constexpr const char* kAllSuites = "DEFAULT:!aGOST01:!eNULL";

bool IsGostKey(EVP_PKEY* key) {
  int type = EVP_PKEY_get_base_id(key);
  return type == NID_id_GostR3410_2012_256 || type == NID_id_GostR3410_2012_512;
}

}  // namespace

std::unique_ptr<SslContext> NewTlsContext(int side) {
  RequireReady();
  if (side != SPRO_SERVER && side != SPRO_CLIENT) Fail("a TLS context is for a server (0) or a client (1)");
  pse::EnsureGostEngine();
  auto context = std::make_unique<SslContext>();
  context->side = side;
  context->ctx.reset(SSL_CTX_new(side == SPRO_SERVER ? TLS_server_method() : TLS_client_method()));
  if (!context->ctx || SSL_CTX_set_min_proto_version(context->ctx.get(), TLS1_2_VERSION) != 1 ||
      SSL_CTX_set_cipher_list(context->ctx.get(), kAllSuites) != 1) {
    Fail("cannot make a TLS context");
  }
  // Contexts do not outlive their connection long enough for resumption to pay, and
  // TLS 1.3 tickets would be records the peer has to read after the handshake.
  SSL_CTX_set_num_tickets(context->ctx.get(), 0);
  // A TLS 1.2 renegotiation would change the peer's identity in mid-channel, after the
  // caller checked it; a request for one is answered with a no_renegotiation warning.
  SSL_CTX_set_options(context->ctx.get(), SSL_OP_NO_RENEGOTIATION);
  SSL_CTX_set_verify(context->ctx.get(), side == SPRO_CLIENT ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, nullptr);
  return context;
}

void SetAuthMode(SslContext& context, int mode) {
  if (context.side == SPRO_CLIENT) return;
  int verify = mode == SPRO_AUTH_REQUIRE   ? SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT
               : mode == SPRO_AUTH_REQUEST ? SSL_VERIFY_PEER
                                           : SSL_VERIFY_NONE;
  SSL_CTX_set_verify(context.ctx.get(), verify, nullptr);
}

void SetCipherSuites(SslContext& context, bool gost, bool standard) {
  if (!gost && !standard) Fail("no cipher suites were allowed");
  const char* suites = gost && standard ? kAllSuites : gost ? kGostSuites : kStandardSuites;
  if (SSL_CTX_set_cipher_list(context.ctx.get(), suites) != 1) Fail("cannot set the cipher suites");
  if (!standard) SSL_CTX_set_max_proto_version(context.ctx.get(), TLS1_2_VERSION);
}

void AddTrustedCa(SslContext& context, X509* certificate) {
  if (X509_STORE_add_cert(SSL_CTX_get_cert_store(context.ctx.get()), certificate) != 1) {
    Fail("cannot add a trusted CA certificate");
  }
}

void AddUntrustedCa(SslContext& context, X509* certificate) {
  if (SSL_CTX_add1_chain_cert(context.ctx.get(), certificate) != 1) Fail("cannot add an intermediate CA certificate");
}

void AddCrl(SslContext& context, X509_CRL* crl) {
  if (X509_STORE_add_crl(SSL_CTX_get_cert_store(context.ctx.get()), crl) != 1) Fail("cannot add a CRL");
}

void UseCertificateAndKey(SslContext& context, X509* certificate, EVP_PKEY* key) {
  SSL_CTX* ctx = context.ctx.get();
  if (SSL_CTX_use_certificate(ctx, certificate) != 1 || SSL_CTX_use_PrivateKey(ctx, key) != 1 ||
      SSL_CTX_check_private_key(ctx) != 1) {
    Fail("the certificate and the private key do not go together");
  }
  if (IsGostKey(key)) SSL_CTX_set_max_proto_version(ctx, TLS1_2_VERSION);
}

}  // namespace sslpro
