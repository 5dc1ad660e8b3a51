/*
 * Builds the signature tests' PKI under root and drives `openssl cms` as the other side of each
 * signature. The constructor writes CAs, signers and keys into "material". It then fills three
 * directories the provider is pointed at: trusted CA certificates, CRLs, and pre-registered signer
 * certificates. It also writes one PEM bundle for openssl. OpenSslSign and OpenSslVerify write
 * their inputs into a scratch directory, run the command with the gost engine and read the results
 * back. ProviderSettings and OpenSslVerify read the paths the constructor stored, so a
 * SignaturePki must be built before either is called.
 */
#include "signature_pki.h"

#include <openssl/pem.h>

#include <stdexcept>

#include "temp_dir.h"

namespace signature_test {
namespace {

namespace fs = std::filesystem;

// Shared by the GOST signer and the impostor, so the two certificates match in subject and serial
// and differ only in issuer key.
constexpr long kGostSerial = 0x1001;

// Puts the engine option right after the subcommand: {"cms", "-sign", ...} becomes {"cms",
// "-engine", "gost", "-sign", ...}; arguments must not be empty.
std::vector<std::string> WithEngine(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin() + 1, {"-engine", "gost"});
  return arguments;
}

// create_directories leaves an existing directory as it is; returning the path lets callers create
// and use it in one expression.
fs::path MadeDirectory(const fs::path& path) {
  fs::create_directories(path);
  return path;
}

// A signer whose certificate lies in directory and whose key stays in keys.
Credentials IssueInto(const Credentials& ca, const fs::path& directory, const fs::path& keys, const std::string& name,
                      long serial) {
  // Issue puts both the certificate and the key into keys; only the certificate file is then
  // moved, and the returned record is updated to its new place.
  Credentials issued = testpki::Issue(ca, keys, name, testpki::KeyKind::kGost512, serial);
  const fs::path certificate = directory / fs::path(issued.certificate).filename();
  fs::rename(issued.certificate, certificate);
  issued.certificate = certificate.string();
  return issued;
}

// Another key under an existing certificate's names, issued by ca.
Credentials Twin(const Credentials& ca, const fs::path& directory, const std::string& file, const std::string& subject,
                 long serial, testpki::Validity validity = {}) {
  // The key is made here rather than by Issue, so the subject can repeat one that another
  // certificate already uses.
  pse::KeyPtr key = testpki::NewKey(testpki::KeyKind::kGost512);
  Credentials made;
  made.certificate = testpki::IssueForKey(ca, key.get(), directory, file, {subject}, serial, validity);
  made.key = (directory / (file + ".key")).string();
  pse::BioPtr out(BIO_new_file(made.key.c_str(), "w"));
  // The key is written as unencrypted PEM; a file that cannot be opened or a failed write throws
  // instead of leaving a credentials record without a usable key.
  if (!out || PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    throw std::runtime_error("cannot write " + made.key);
  }
  return made;
}

// IssueCrl writes "ca.crl" into its directory: each CA gets a directory of its own.
std::string CrlOf(const Credentials& ca, const fs::path& scratch, const std::vector<long>& revoked) {
  return testpki::IssueCrl(ca, MadeDirectory(scratch), revoked);
}

}  // namespace

SignaturePki::SignaturePki(const fs::path& root) {
  const fs::path material = MadeDirectory(root / "material");
  gostCa = testpki::MakeCa(material, "Trusted GOST CA", testpki::KeyKind::kGost512);
  rsaCa = testpki::MakeCa(material, "Trusted RSA CA", testpki::KeyKind::kRsa);
  foreignCa = testpki::MakeCa(material, "Foreign CA", testpki::KeyKind::kGost512);
  // Same subject as gostCa, its own key, kept outside material and never copied into the trusted
  // directory.
  fakeCa = testpki::MakeCa(MadeDirectory(root / "fake"), "Trusted GOST CA", testpki::KeyKind::kGost512);

  gost = testpki::Issue(gostCa, material, "GOST Signer", testpki::KeyKind::kGost512, kGostSerial);
  rsa = testpki::Issue(rsaCa, material, "RSA Signer", testpki::KeyKind::kRsa, 0x2001);
  // Validity in days relative to now: from 30 days ago to 1 day ago.
  expired = testpki::Issue(gostCa, material, "Expired Signer", testpki::KeyKind::kGost512, 0x1002, {-30, -1});
  revoked = testpki::Issue(gostCa, material, "Revoked Signer", testpki::KeyKind::kGost512, 0x1003);
  foreign = testpki::Issue(foreignCa, material, "Foreign Signer", testpki::KeyKind::kGost512, 0x3001);
  // Issued by fakeCa under the GOST signer's subject and serial, with a fresh key.
  impostor = Twin(fakeCa, material, "impostor", "GOST Signer", kGostSerial);
  twinExpired = Twin(gostCa, material, "twin-expired", "Twin Signer", 0x1004, {-30, -1});
  // Its serial 0x1005 and the revoked signer's 0x1003 are the two entries of the GOST CA's CRL
  // made below.
  twinRevoked = Twin(gostCa, material, "twin-revoked", "Twin Signer", 0x1005);
  certificatesDirectory = MadeDirectory(root / "certificates").string();
  // foreignCa is not among the trusted CAs; these certificates are known to the provider only
  // through the certificates directory.
  registered = IssueInto(foreignCa, certificatesDirectory, material, "Registered Signer", 0x3002);
  registeredToo = IssueInto(foreignCa, certificatesDirectory, material, "Registered Signer Too", 0x3003);

  // Only the two trusted CAs are copied, so chains ending at foreignCa or fakeCa find no trust
  // anchor here.
  const fs::path cas = MadeDirectory(root / "cas");
  fs::copy_file(gostCa.certificate, cas / "gost-ca.cer");
  fs::copy_file(rsaCa.certificate, cas / "rsa-ca.cer");
  caDirectory = cas.string();
  const fs::path crls = MadeDirectory(root / "crls");
  const std::string gostCrl = CrlOf(gostCa, root / "gost-crl", {0x1003, 0x1005});
  // Issued with no revoked serials, so that the RSA chain still has a CRL to check.
  const std::string rsaCrl = CrlOf(rsaCa, root / "rsa-crl", {});
  fs::copy_file(gostCrl, crls / "gost.crl");
  fs::copy_file(rsaCrl, crls / "rsa.crl");
  crlDirectory = crls.string();

  openSslTrust = (root / "trust.pem").string();
  std::string trust;
  // The CA certificates and CRLs go into one file because `-CAfile` is the only trust source
  // OpenSslVerify passes, and `-crl_check_all` needs the CRLs as well.
  for (const std::string& file : {gostCa.certificate, rsaCa.certificate, gostCrl, rsaCrl}) {
    trust += testsupport::ReadBytes(file);
  }
  testsupport::WriteBytes(openSslTrust, trust);
}

// Each call overwrites to-sign.bin and signed.p7s in scratch. `-binary` keeps line ends of the
// content unchanged, and each signer adds its own `-signer`/`-inkey` pair to one message. A
// non-zero exit throws with openssl's output.
std::string OpenSslSign(const std::vector<Credentials>& signers, std::string_view content, Signing how,
                        const fs::path& scratch) {
  const std::string in = (scratch / "to-sign.bin").string();
  const std::string out = (scratch / "signed.p7s").string();
  testsupport::WriteBytes(in, content);
  std::vector<std::string> command = {"cms", "-sign", "-binary", "-in", in, "-out", out, "-outform",
                                      how.encoding == Encoding::kPem ? "PEM" : "DER"};
  if (!how.detached) command.push_back("-nodetach");
  for (const Credentials& signer : signers) command.insert(command.end(), {"-signer", signer.certificate, "-inkey", signer.key});
  const testpki::CommandResult signed_ = testpki::RunOpenSsl(WithEngine(command));
  if (signed_.exit_code != 0) throw std::runtime_error("openssl cms -sign failed: " + signed_.output);
  return testsupport::ReadBytes(out);
}

// Returns the command result instead of throwing, so tests can expect rejections. Detached content
// goes to content.bin and is passed with `-content`. The signer's certificate is added with
// `-certfile` only when one is given.
testpki::CommandResult OpenSslVerify(const SignaturePki& pki, std::string_view signature,
                                     std::optional<std::string_view> content, Encoding encoding,
                                     const fs::path& scratch, const std::string& signerCertificate) {
  const std::string in = (scratch / "to-verify.p7s").string();
  testsupport::WriteBytes(in, signature);
  std::vector<std::string> command = {"cms", "-verify", "-binary", "-in", in, "-inform",
                                      encoding == Encoding::kPem ? "PEM" : "DER", "-CAfile", pki.openSslTrust,
                                      "-crl_check_all", "-out", (scratch / "verified.bin").string()};
  if (content) {
    const std::string data = (scratch / "content.bin").string();
    testsupport::WriteBytes(data, *content);
    command.insert(command.end(), {"-content", data});
  }
  if (!signerCertificate.empty()) command.insert(command.end(), {"-certfile", signerCertificate});
  return testpki::RunOpenSsl(WithEngine(command));
}

// The flag is written as "1" or "0"; the three paths are the directories the constructor filled.
std::string ProviderSettings(const SignaturePki& pki, bool useSerialNumber) {
  return "[signal_com_message_pro_common_settings]\n"
         "input_data_format=FORMAT_ASN1\n"
         "output_data_format=FORMAT_ASN1\n"
         "cert_operation_approach=1\n"
         "use_certificate_serial_number_instead_of_subject=" + std::string(useSerialNumber ? "1" : "0") + "\n" +
         "CAs_path=" + pki.caDirectory + "\n" +
         "CRLs_path=" + pki.crlDirectory + "\n" +
         "certificates_path=" + pki.certificatesDirectory + "\n";
}

}  // namespace signature_test
