// The contexts handed to the caller: signing and checking, encryption, recognised
// messages. Each kind has its registry of live handles.
#pragma once

#include <string>
#include <vector>

#include "handle_registry.h"
#include "pse/openssl_ptr.h"

namespace mespro {

struct Signer {
  pse::CertificatePtr certificate;
  pse::KeyPtr key;
};

// What a check found out about one SignerInfo.
struct SignatureResult {
  std::string issuer;
  std::string subject;  // empty when the certificate was not found
  std::string serial;
  bool certificate_found = false;
  int status = 0;
};

struct SignContext {
  std::vector<Signer> signers;
  std::string content_type;  // dotted OID; empty for id-data
  std::vector<SignatureResult> results;
};

struct CipherContext {
  std::vector<pse::CertificatePtr> recipients;
};

struct MessageContext {
  pse::CmsPtr message;
};

HandleRegistry<SignContext>& SignContexts();
HandleRegistry<CipherContext>& CipherContexts();
HandleRegistry<MessageContext>& MessageContexts();

// The results of the last check; throws kIndexPastEnd for an index outside them.
const SignatureResult& ResultAt(const SignContext& context, int index);

}  // namespace mespro
