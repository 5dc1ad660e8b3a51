/*
 * Derives a small PKI from one seed: a self-signed CA, one certificate per signing user, the CA's
 * revocation list and a report-signing certificate. Each key is drawn from a Random seeded from
 * the seed mixed with a fixed constant or a user id. Every signature is made inside a
 * SeededRandomness scope over the issuer's Random, and validity and revocation times are
 * constants. All of the CA's signatures share one Random, so the order of issuing matters: the CA
 * certificate, then users in reference order, then the CRL, then the report signer. The file
 * writers and FindSigner only read what the constructor built.
 */
#include "demo_pki.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <utility>

#include "compat/text1251.h"
#include "hex.h"
#include "pem_file.h"
#include "report_signer_carrier.h"
#include "seeded_randomness.h"
#include "signing_keys.h"

namespace demo {
namespace {

constexpr std::int64_t kCaSerial = 1;
constexpr std::int64_t kReportSignerSerial = 2;
// Each signer's serial number is this base plus the user id, so different users get different
// serials.
constexpr std::int64_t kFirstSignerSerial = 0x15A000000000;
// Fixed validity, so that the certificates depend on the seed alone.
constexpr const char* kNotBefore = "20200101000000Z";
constexpr const char* kNotAfter = "20491231235959Z";
// The revocation list: issued before the demo's trading days, next one due when the certificates
// end, so that it stays current; the revoked certificates were revoked when it was issued.
constexpr const char* kCrlIssued = "20240101000000Z";
constexpr long kCrlNumber = 1;

struct NameEntry {
  const char* field;
  std::string utf8;
};

// Entries are added in the order given, as UTF-8 text whose length OpenSSL takes up to the
// terminating NUL (-1).
X509NamePtr MakeName(const std::vector<NameEntry>& entries) {
  X509NamePtr name(X509_NAME_new());
  Check(name != nullptr, "X509_NAME_new");
  for (const NameEntry& entry : entries) {
    Check(X509_NAME_add_entry_by_txt(name.get(), entry.field, MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(entry.utf8.c_str()), -1, -1, 0) == 1,
          "X509_NAME_add_entry_by_txt");
  }
  return name;
}

// The context names both certificates so that "hash" can hash the subject's public key and
// "keyid:always" can take the issuer's key identifier. The public key must therefore be set before
// this is called.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, certificate, nullptr, nullptr, 0);
  X509ExtensionPtr extension(X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value));
  Check(extension != nullptr && X509_add_ext(certificate, extension.get(), -1) == 1, "X509_add_ext");
}

Asn1TimePtr Time(const char* text) {
  Asn1TimePtr time(ASN1_TIME_new());
  Check(time != nullptr && ASN1_TIME_set_string_X509(time.get(), text) == 1, "ASN1_TIME_set_string_X509");
  return time;
}

struct Issuer {
  X509* certificate;  // null: the certificate signs itself
  EVP_PKEY* key;
  Random& random;     // the signature's nonce, for GOST keys
};

// Version value 2 encodes an X.509 v3 certificate. With no issuer certificate, the subject name
// also becomes the issuer name and the CA extensions are chosen.
X509Ptr IssueCertificate(std::int64_t serial, const X509_NAME* subject, EVP_PKEY* subjectKey, const Issuer& issuer) {
  X509Ptr certificate(X509_new());
  Check(certificate != nullptr, "X509_new");
  X509* self = certificate.get();
  const bool ca = issuer.certificate == nullptr;
  Check(X509_set_version(self, 2) == 1 && ASN1_INTEGER_set_int64(X509_get_serialNumber(self), serial) == 1 &&
            X509_set_subject_name(self, subject) == 1 &&
            X509_set_issuer_name(self, ca ? subject : X509_get_subject_name(issuer.certificate)) == 1 &&
            ASN1_TIME_set_string_X509(X509_getm_notBefore(self), kNotBefore) == 1 &&
            ASN1_TIME_set_string_X509(X509_getm_notAfter(self), kNotAfter) == 1 &&
            X509_set_pubkey(self, subjectKey) == 1,
        "certificate fields");
  // A self-signed certificate is its own issuer in the extension context, so its authority key
  // identifier matches its own subject key identifier.
  X509* signedBy = ca ? self : issuer.certificate;
  AddExtension(self, signedBy, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
  AddExtension(self, signedBy, NID_key_usage,
               ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,nonRepudiation");
  AddExtension(self, signedBy, NID_subject_key_identifier, "hash");
  AddExtension(self, signedBy, NID_authority_key_identifier, "keyid:always");
  // All extensions are added before signing, since any later change would not be covered by the
  // signature.
  const SeededRandomness seeded(issuer.random);
  Check(X509_sign(self, issuer.key, DigestFor(issuer.key)) > 0, "X509_sign");
  return certificate;
}

// Each entry carries the certificate's serial and the list's issue time as its revocation date.
void Revoke(X509_CRL* crl, X509* certificate) {
  X509RevokedPtr entry(X509_REVOKED_new());
  Check(entry != nullptr && X509_REVOKED_set_serialNumber(entry.get(), X509_get_serialNumber(certificate)) == 1 &&
            X509_REVOKED_set_revocationDate(entry.get(), Time(kCrlIssued).get()) == 1,
        "revoked certificate entry");
  Check(X509_CRL_add0_revoked(crl, entry.get()) == 1, "X509_CRL_add0_revoked");
  // add0 takes ownership only on success; if the call fails, the entry is still owned by the
  // handle and gets freed.
  entry.release();  // the list owns it now
}

// Version value 1 encodes a v2 list, which the CRL number and key identifier extensions need.
// nextUpdate equals the certificates' end of validity.
X509CrlPtr IssueCrl(const std::vector<Signer>& signers, const Issuer& issuer) {
  X509CrlPtr crl(X509_CRL_new());
  Check(crl != nullptr, "X509_CRL_new");
  Check(X509_CRL_set_version(crl.get(), 1) == 1 &&
            X509_CRL_set_issuer_name(crl.get(), X509_get_subject_name(issuer.certificate)) == 1 &&
            X509_CRL_set1_lastUpdate(crl.get(), Time(kCrlIssued).get()) == 1 &&
            X509_CRL_set1_nextUpdate(crl.get(), Time(kNotAfter).get()) == 1,
        "revocation list fields");
  for (const Signer& signer : signers) {
    if (signer.revoked) Revoke(crl.get(), signer.certificate.get());
  }
  // Entries are sorted by serial before the extensions are added and the list is signed.
  Check(X509_CRL_sort(crl.get()) == 1, "X509_CRL_sort");
  Asn1IntegerPtr number(ASN1_INTEGER_new());
  Check(number != nullptr && ASN1_INTEGER_set(number.get(), kCrlNumber) == 1 &&
            X509_CRL_add1_ext_i2d(crl.get(), NID_crl_number, number.get(), 0, 0) == 1,
        "CRL number");
  X509V3_CTX ctx;
  // There is no subject certificate here, so the context only supplies the issuer's key identifier
  // for the list.
  X509V3_set_ctx(&ctx, issuer.certificate, nullptr, nullptr, crl.get(), 0);
  X509ExtensionPtr keyId(X509V3_EXT_nconf_nid(nullptr, &ctx, NID_authority_key_identifier, "keyid:always"));
  Check(keyId != nullptr && X509_CRL_add_ext(crl.get(), keyId.get(), -1) == 1, "CRL authority key identifier");
  const SeededRandomness seeded(issuer.random);
  Check(X509_CRL_sign(crl.get(), issuer.key, DigestFor(issuer.key)) > 0, "X509_CRL_sign");
  return crl;
}

// RFC 2253 form with ESC_MSB removed, so non-ASCII UTF-8 bytes come out as they are rather than
// escaped and can then be converted to Windows-1251.
std::string NameText(const X509_NAME* name) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  Check(bio != nullptr && X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) >= 0,
        "X509_NAME_print_ex");
  char* data = nullptr;
  // The memory BIO's data is not NUL-terminated, so the returned length bounds the copy.
  const long length = BIO_get_mem_data(bio.get(), &data);
  return compat::Utf8ToCp1251(std::string(data, static_cast<std::size_t>(length)));
}

// SHA-1 over the DER certificate gives 20 bytes, printed as 40 upper-case hex digits.
std::string Thumbprint(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  Check(X509_digest(certificate, EVP_sha1(), digest, &length) == 1, "X509_digest");
  return HexUpper(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string SerialText(X509* certificate) {
  BignumPtr serial(ASN1_INTEGER_to_BN(X509_get_serialNumber(certificate), nullptr));
  Check(serial != nullptr, "ASN1_INTEGER_to_BN");
  // BN_bn2hex allocates the text, so it is copied into a std::string before being freed.
  char* hex = BN_bn2hex(serial.get());
  Check(hex != nullptr, "BN_bn2hex");
  std::string text(hex);
  OPENSSL_free(hex);
  return text;
}

// Builds "Last First Middle" from the Windows-1251 person record, leaving out the middle name and
// its blank when empty, and converts it to UTF-8 for the certificate name.
std::string FullNameUtf8(const Person& person) {
  std::string name = person.lastName + " " + person.firstName;
  if (!person.middleName.empty()) name += " " + person.middleName;
  return compat::Cp1251ToUtf8(name);
}

}  // namespace

DemoPki::DemoPki(std::uint64_t seed, const ReferenceData& reference) {
  Random caRandom(seed ^ 0xCA00CA00CA00CA00ull);
  caKey_ = DeriveKey(KeyKind::kGost2012_512, caRandom);
  const X509NamePtr caName =
      MakeName({{"C", "RU"}, {"O", "Демонстрационная биржа"}, {"CN", "Учебный удостоверяющий центр"}});
  // The CA's key signs its own certificate, consuming caRandom before any user certificate does.
  caCertificate_ = IssueCertificate(kCaSerial, caName.get(), caKey_.get(), {nullptr, caKey_.get(), caRandom});
  const Issuer ca{caCertificate_.get(), caKey_.get(), caRandom};

  for (const User& user : reference.users) {
    // Users without a key, or whose person or organization is missing, get no signer, so
    // FindSigner returns null for them.
    if (user.key == KeyKind::kNone) continue;
    const Person* person = reference.FindPerson(user.personId);
    const Organization* organization = person ? reference.FindOrganization(person->orgId) : nullptr;
    if (organization == nullptr) continue;
    // Each user has its own key stream, seeded from the seed and the user id, so a user's key
    // doesn't depend on which users come before.
    Random keyRandom(seed ^ (0x5EED000000000000ull + static_cast<std::uint64_t>(user.id)));
    Signer signer;
    signer.userId = user.id;
    signer.kind = user.key;
    signer.key = DeriveKey(user.key, keyRandom);
    const X509NamePtr subject = MakeName(
        {{"C", "RU"}, {"O", compat::Cp1251ToUtf8(organization->name)}, {"CN", FullNameUtf8(*person)}});
    signer.certificate = IssueCertificate(kFirstSignerSerial + user.id, subject.get(), signer.key.get(), ca);
    signer.thumbprint = Thumbprint(signer.certificate.get());
    signer.serialNumber = SerialText(signer.certificate.get());
    signer.issuer = NameText(X509_get_issuer_name(signer.certificate.get()));
    signer.subject = NameText(X509_get_subject_name(signer.certificate.get()));
    signer.registered = user.keyRegistered;
    signer.revoked = user.keyRevoked;
    signers_.push_back(std::move(signer));
  }
  // The list is issued only after all signers exist, because it reads each signer's revoked flag.
  crl_ = IssueCrl(signers_, ca);

  // Issued last, so that the CA's other signatures stay what they were before it existed.
  Random reportRandom(seed ^ 0x4E50047000000000ull);
  reportSigner_.key = DeriveKey(KeyKind::kGost2012_512, reportRandom);
  const X509NamePtr reportName = MakeName(
      {{"C", "RU"}, {"O", "Демонстрационная биржа"}, {"OU", "Бэк-офис"}, {"CN", "Отчёты о транзакциях"}});
  reportSigner_.certificate = IssueCertificate(kReportSignerSerial, reportName.get(), reportSigner_.key.get(), ca);
}

void DemoPki::WriteCertificates(const std::filesystem::path& directory) const {
  // Missing directories are created first, then each file is written.
  std::filesystem::create_directories(directory);
  WritePem(directory / kCaFileName, caCertificate_.get(), PEM_write_bio_X509);
  WritePem(directory / kCrlFileName, crl_.get(), PEM_write_bio_X509_CRL);
  for (const Signer& signer : signers_) {
    WritePem(directory / ("signer-" + std::to_string(signer.userId) + ".pem"), signer.certificate.get(),
             PEM_write_bio_X509);
  }
}

void DemoPki::WriteReportSigner(const std::filesystem::path& directory) const {
  WriteReportSignerCarrier(directory, reportSigner_.key.get(), reportSigner_.certificate.get());
}

// Linear search that returns the first signer whose user id matches, or null.
const Signer* DemoPki::FindSigner(int userId) const {
  for (const Signer& signer : signers_) {
    if (signer.userId == userId) return &signer;
  }
  return nullptr;
}

}  // namespace demo
