/*
 * Builds test keys, certificates and CRLs with libcrypto and writes them as PEM files. MakeCa
 * makes a self-signed CA and saves its certificate and key. IssueForKey, Issue and IssueCrl read
 * that certificate and key back from their files and sign with them. Build fills and signs every
 * certificate, using the digest the signing key reports as its default. Every failure goes through
 * Broken, which prints the OpenSSL error queue to stderr and throws std::runtime_error.
 */
#include "pse_testing/test_pki.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <stdexcept>

#include "pse/gost_engine.h"

namespace testpki {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Broken(const std::string& what) {
  ERR_print_errors_fp(stderr);
  throw std::runtime_error("test PKI: cannot " + what);
}

// Attributes go in the order C, O, CN. An empty value is left out rather than stored empty, so a
// Subject with an empty common_name has no CN.
pse::NamePtr NameOf(const Subject& subject) {
  pse::NamePtr name(X509_NAME_new());
  auto add = [&](const char* field, const std::string& value) {
    if (!value.empty() && X509_NAME_add_entry_by_txt(name.get(), field, MBSTRING_UTF8,
                                                     reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0) != 1) {
      Broken("build a name");
    }
  };
  add("C", subject.country);
  add("O", subject.organization);
  add("CN", subject.common_name);
  return name;
}

// The context ties issuer and subject together, so "hash" for the subject key identifier can be
// computed from the certificate's public key.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  pse::ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
  if (!extension || X509_add_ext(certificate, extension.get(), -1) != 1) Broken("add an extension");
}

const EVP_MD* DigestFor(EVP_PKEY* key) {
  int nid = NID_undef;
  EVP_PKEY_get_default_digest_nid(key, &nid);
  return EVP_get_digestbynid(nid);
}

// A null issuer means self-signed: the certificate names itself as issuer and is signed with its
// own key.
pse::CertificatePtr Build(EVP_PKEY* key, const Subject& subject, X509* issuer, EVP_PKEY* issuer_key, long serial,
                          Validity validity, bool ca) {
  pse::CertificatePtr certificate(X509_new());
  pse::NamePtr name = NameOf(subject);
  X509* signer = issuer != nullptr ? issuer : certificate.get();
  // Version 2 is X.509 v3, because the field counts from zero. Days become seconds: from_days -1
  // puts notBefore 86400 seconds in the past. A negative to_days, as in Validity{-10, -1}, gives a
  // certificate that has already expired.
  bool built = X509_set_version(certificate.get(), 2) == 1 &&
               ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial) == 1 &&
               X509_gmtime_adj(X509_getm_notBefore(certificate.get()), validity.from_days * 86400) != nullptr &&
               X509_gmtime_adj(X509_getm_notAfter(certificate.get()), validity.to_days * 86400) != nullptr &&
               X509_set_subject_name(certificate.get(), name.get()) == 1 &&
               X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer)) == 1 &&
               X509_set_pubkey(certificate.get(), key) == 1;
  if (!built) Broken("fill a certificate");
  // This needs the public key set above, because the identifier is a hash of it.
  AddExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
  // Only a CA gets basicConstraints (critical, CA:TRUE). Issued certificates carry no
  // basicConstraints at all.
  if (ca) AddExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
  EVP_PKEY* signing_key = issuer_key != nullptr ? issuer_key : key;
  if (X509_sign(certificate.get(), signing_key, DigestFor(signing_key)) <= 0) Broken("sign a certificate");
  return certificate;
}

void WriteCertificate(X509* certificate, const fs::path& file) {
  pse::BioPtr out(BIO_new_file(file.c_str(), "w"));
  if (!out || PEM_write_bio_X509(out.get(), certificate) != 1) Broken("write " + file.string());
}

void WriteKey(EVP_PKEY* key, const fs::path& file) {
  pse::BioPtr out(BIO_new_file(file.c_str(), "w"));
  if (!out || PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    Broken("write " + file.string());
  }
}

}  // namespace

// The GOST engine is loaded first, because the GOST key types cannot be generated without it. Each
// kind gets fixed parameters: 2048-bit RSA, the P-256 curve, or a named GOST parameter set. Any
// failed step throws through Broken.
pse::KeyPtr NewKey(KeyKind kind) {
  pse::EnsureGostEngine();
  int type = kind == KeyKind::kGost512   ? NID_id_GostR3410_2012_512
             : kind == KeyKind::kGost256 ? NID_id_GostR3410_2012_256
             : kind == KeyKind::kRsa     ? EVP_PKEY_RSA
                                         : EVP_PKEY_EC;
  pse::KeyContextPtr context(EVP_PKEY_CTX_new_id(type, nullptr));
  bool ready = context && EVP_PKEY_keygen_init(context.get()) == 1;
  if (kind == KeyKind::kGost512) ready = ready && EVP_PKEY_CTX_ctrl_str(context.get(), "paramset", "A") > 0;
  if (kind == KeyKind::kGost256) ready = ready && EVP_PKEY_CTX_ctrl_str(context.get(), "paramset", "TCA") > 0;
  if (kind == KeyKind::kRsa) ready = ready && EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), 2048) == 1;
  if (kind == KeyKind::kEcdsa) ready = ready && EVP_PKEY_CTX_set_group_name(context.get(), "P-256") == 1;
  EVP_PKEY* key = nullptr;
  if (!ready || EVP_PKEY_keygen(context.get(), &key) != 1) Broken("generate a key");
  return pse::KeyPtr(key);
}

Credentials MakeCa(const fs::path& directory, const std::string& name, KeyKind kind) {
  pse::KeyPtr key = NewKey(kind);
  // The CA has serial 1 and is valid from a day ago for 3650 days. Its files are name.cer and
  // name.key in the directory, and any files of that name are overwritten.
  pse::CertificatePtr certificate = Build(key.get(), Subject{name}, nullptr, nullptr, 1, Validity{-1, 3650}, true);
  Credentials ca{(directory / (name + ".cer")).string(), (directory / (name + ".key")).string()};
  WriteCertificate(certificate.get(), ca.certificate);
  WriteKey(key.get(), ca.key);
  return ca;
}

std::string IssueForKey(const Credentials& ca, EVP_PKEY* key, const fs::path& directory, const std::string& name,
                        const Subject& subject, long serial, Validity validity) {
  // The CA is read back from its files on every call, so a CA is fully described by the two paths
  // in its Credentials.
  pse::CertificatePtr issuer = ReadCertificate(ca.certificate);
  pse::KeyPtr issuer_key = ReadKey(ca.key);
  pse::CertificatePtr certificate = Build(key, subject, issuer.get(), issuer_key.get(), serial, validity, false);
  std::string file = (directory / (name + ".cer")).string();
  WriteCertificate(certificate.get(), file);
  return file;
}

Credentials Issue(const Credentials& ca, const fs::path& directory, const std::string& name, KeyKind kind, long serial,
                  Validity validity) {
  pse::KeyPtr key = NewKey(kind);
  Credentials issued;
  // Subject{name} sets only the common name; organization and country keep their defaults.
  issued.certificate = IssueForKey(ca, key.get(), directory, name, Subject{name}, serial, validity);
  issued.key = (directory / (name + ".key")).string();
  WriteKey(key.get(), issued.key);
  return issued;
}

std::string IssueCrl(const Credentials& ca, const fs::path& directory, const std::vector<long>& revoked) {
  pse::CertificatePtr issuer = ReadCertificate(ca.certificate);
  pse::KeyPtr issuer_key = ReadKey(ca.key);
  pse::CrlPtr crl(X509_CRL_new());
  // lastUpdate, and every entry's revocation date, is an hour in the past; nextUpdate is seven
  // days ahead. That makes the CRL current right away.
  std::unique_ptr<ASN1_TIME, pse::FreeWith<ASN1_TIME_free>> now(X509_gmtime_adj(nullptr, -3600));
  std::unique_ptr<ASN1_TIME, pse::FreeWith<ASN1_TIME_free>> next(X509_gmtime_adj(nullptr, 7 * 86400));
  bool built = crl && X509_CRL_set_version(crl.get(), 1) == 1 &&
               X509_CRL_set_issuer_name(crl.get(), X509_get_subject_name(issuer.get())) == 1 &&
               X509_CRL_set1_lastUpdate(crl.get(), now.get()) == 1 && X509_CRL_set1_nextUpdate(crl.get(), next.get()) == 1;
  for (long serial : revoked) {
    X509_REVOKED* entry = X509_REVOKED_new();
    std::unique_ptr<ASN1_INTEGER, pse::FreeWith<ASN1_INTEGER_free>> number(ASN1_INTEGER_new());
    // Once built is false, the later steps are skipped for every remaining serial.
    // X509_CRL_add0_revoked takes over the entry only when it succeeds, so only an entry that was
    // never added is freed here.
    built = built && entry != nullptr && ASN1_INTEGER_set(number.get(), serial) == 1 &&
            X509_REVOKED_set_serialNumber(entry, number.get()) == 1 &&
            X509_REVOKED_set_revocationDate(entry, now.get()) == 1 && X509_CRL_add0_revoked(crl.get(), entry) == 1;
    if (!built) X509_REVOKED_free(entry);
  }
  // Entries are sorted by serial before the CRL is signed.
  if (!built || X509_CRL_sort(crl.get()) != 1 || X509_CRL_sign(crl.get(), issuer_key.get(), DigestFor(issuer_key.get())) <= 0) {
    Broken("make a CRL");
  }
  // The file name is fixed, so a second CRL for the same directory overwrites the first.
  fs::path file = directory / "ca.crl";
  pse::BioPtr out(BIO_new_file(file.c_str(), "w"));
  if (!out || PEM_write_bio_X509_CRL(out.get(), crl.get()) != 1) Broken("write " + file.string());
  return file.string();
}

pse::CertificatePtr ReadCertificate(const std::string& file) {
  pse::BioPtr in(BIO_new_file(file.c_str(), "r"));
  pse::CertificatePtr certificate(in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!certificate) Broken("read " + file);
  return certificate;
}

pse::KeyPtr ReadKey(const std::string& file) {
  pse::BioPtr in(BIO_new_file(file.c_str(), "r"));
  pse::KeyPtr key(in ? PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!key) Broken("read " + file);
  // After a successful read the error queue is cleared, so anything left in it does not appear in
  // a later Broken report.
  ERR_clear_error();
  return key;
}

}  // namespace testpki
