/*
 * Maps opaque SPRO_ handles to live objects. Each object kind has its own registry, created on
 * first use as a function-local static. The *Of lookups go through Live, which turns an unknown or
 * freed handle into a Failure. A handle of one kind is never found in another kind's registry.
 */
#include "objects.h"

#include "failure.h"

namespace sslpro {
namespace {

template <class Object>
Object& Live(pse::HandleRegistry<Object>& registry, const void* handle, const char* kind) {
  Object* object = registry.Find(handle);
  // A null, freed or foreign handle is not found, and the call fails with a text naming the
  // expected kind.
  if (object == nullptr) Fail(std::string("not a live ") + kind + " object");
  return *object;
}

}  // namespace

pse::HandleRegistry<Certificate>& Certificates() {
  // A function-local static is built on its first call, so a registry exists before any handle of
  // its kind is added.
  static pse::HandleRegistry<Certificate> registry;
  return registry;
}

pse::HandleRegistry<Crl>& Crls() {
  static pse::HandleRegistry<Crl> registry;
  return registry;
}

pse::HandleRegistry<Carrier>& Carriers() {
  static pse::HandleRegistry<Carrier> registry;
  return registry;
}

pse::HandleRegistry<PrivateKey>& PrivateKeys() {
  static pse::HandleRegistry<PrivateKey> registry;
  return registry;
}

pse::HandleRegistry<SslContext>& SslContexts() {
  static pse::HandleRegistry<SslContext> registry;
  return registry;
}

pse::HandleRegistry<Connection>& Connections() {
  static pse::HandleRegistry<Connection> registry;
  return registry;
}

Certificate& CertificateOf(const SPRO_CERT* handle) { return Live(Certificates(), handle, "certificate"); }
Crl& CrlOf(const SPRO_CRL* handle) { return Live(Crls(), handle, "CRL"); }
Carrier& CarrierOf(const SPRO_PSE* handle) { return Live(Carriers(), handle, "key carrier"); }
PrivateKey& PrivateKeyOf(const SPRO_PRIVATE_KEY* handle) { return Live(PrivateKeys(), handle, "private key"); }
SslContext& SslContextOf(const SPRO_SSL_CTX* handle) { return Live(SslContexts(), handle, "TLS context"); }
Connection& ConnectionOf(const SPRO_SSL* handle) { return Live(Connections(), handle, "connection"); }

}  // namespace sslpro
