// The certificates of the signature tests, made once per test program: two
// trusted CAs with current CRLs, a CA nobody trusts, one that takes a trusted
// CA's name, and their signers; with `openssl cms` as the peer that signs and
// verifies the same bytes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pse_testing/openssl_cli.h"
#include "pse_testing/test_pki.h"

namespace signature_test {

using testpki::Credentials;

struct SignaturePki {
  explicit SignaturePki(const std::filesystem::path& root);

  Credentials gostCa;     // trusted, GOST R 34.10-2012 512 bit
  Credentials rsaCa;      // trusted
  Credentials foreignCa;  // trusted by nobody
  Credentials fakeCa;     // nobody's, under the GOST CA's name

  Credentials gost;        // GOST signer of the GOST CA
  Credentials rsa;         // RSA signer of the RSA CA
  Credentials expired;     // of the GOST CA, expired yesterday
  Credentials revoked;     // of the GOST CA, on its CRL
  Credentials foreign;     // of the foreign CA
  Credentials impostor;    // of the fake CA: the GOST signer's name and serial, another key
  Credentials twinExpired;  // two of the GOST CA under one subject: expired
  Credentials twinRevoked;  // and revoked
  // Of the foreign CA, their certificates in the certificates directory; one
  // for each test that needs Message-PRO to know a signer beforehand.
  Credentials registered;
  Credentials registeredToo;

  std::string caDirectory;
  std::string crlDirectory;
  std::string certificatesDirectory;
  std::string openSslTrust;  // the trusted CAs and their CRLs in one PEM file
};

enum class Encoding { kDer, kPem };

struct Signing {
  bool detached = true;
  Encoding encoding = Encoding::kDer;
};

// `openssl cms -sign` of content by each signer in turn, in one message.
std::string OpenSslSign(const std::vector<Credentials>& signers, std::string_view content, Signing how,
                        const std::filesystem::path& scratch);

// `openssl cms -verify` of the signature (over content, when detached) with
// the trusted CAs, their CRLs checked for the whole chain; the signer's
// certificate from the file when the signature does not carry it.
testpki::CommandResult OpenSslVerify(const SignaturePki& pki, std::string_view signature,
                                     std::optional<std::string_view> content, Encoding encoding,
                                     const std::filesystem::path& scratch, const std::string& signerCertificate = {});

// The provider settings file text for the PKI.
std::string ProviderSettings(const SignaturePki& pki, bool useSerialNumber);

}  // namespace signature_test
