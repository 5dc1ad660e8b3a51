// The demo's certificate authority, one signing key and certificate per user who
// signs, the CA's current revocation list and the back office's key that signs exported
// reports, all derived from the journal's seed. The CA's key is GOST R 34.10-2012 (512 bit);
// it certifies GOST and RSA keys alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "openssl_handles.h"
#include "reference_data.h"

namespace demo {

struct Signer {
  int userId = 0;
  KeyKind kind = KeyKind::kNone;
  EvpPkeyPtr key;
  X509Ptr certificate;
  std::string thumbprint;    // SHA-1 of the DER certificate, upper-case hex
  std::string serialNumber;  // upper-case hex
  std::string issuer;        // RFC 2253 form, Windows-1251
  std::string subject;
  bool registered = false;   // has a CRYPTO_PRO_KEY row
  bool revoked = false;      // on the CA's revocation list
};

// The back office that signs the exported reports: no trader, so the journal never names it.
struct ReportSigner {
  EvpPkeyPtr key;  // GOST R 34.10-2012, 512 bit, parameter set A
  X509Ptr certificate;
};

class DemoPki {
 public:
  static constexpr const char* kCaFileName = "demo-ca.pem";
  static constexpr const char* kCrlFileName = "demo-ca-crl.pem";

  DemoPki(std::uint64_t seed, const ReferenceData& reference);

  // kCaFileName, kCrlFileName and "signer-<user id>.pem" for every signer, PEM, replacing
  // older files.
  void WriteCertificates(const std::filesystem::path& directory) const;

  // The report signer's key carrier (report_signer_carrier.h), replacing an older one.
  void WriteReportSigner(const std::filesystem::path& directory) const;

  const Signer* FindSigner(int userId) const;
  const std::vector<Signer>& Signers() const { return signers_; }

 private:
  EvpPkeyPtr caKey_;
  X509Ptr caCertificate_;
  std::vector<Signer> signers_;
  X509CrlPtr crl_;
  ReportSigner reportSigner_;
};

}  // namespace demo
