// The report signer's key carrier as the crypto provider opens it: the password of its
// file opens it, its one key belongs to its cert_main.pem, which the demo CA issued.
#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <string>

#include "demo_pki.h"
#include "pse/carrier_error.h"
#include "pse/key_carrier.h"
#include "report_signer_carrier.h"
#include "temp_dir.h"

namespace demo {
namespace {

namespace fs = std::filesystem;

// Returns an empty pointer when the file cannot be opened or holds no PEM certificate, so a single
// assertion can cover both cases.
X509Ptr ReadCertificate(const fs::path& file) {
  BioPtr bio(BIO_new_file(file.c_str(), "r"));
  return X509Ptr(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// The password is the file's first line without its newline, or the whole text when there is no
// newline.
std::string Password(const testsupport::TempDir& dir) {
  std::string text = testsupport::ReadBytes(dir.File(kReportSignerPasswordFile));
  return text.substr(0, text.find('\n'));
}

// Opens the carrier directory inside the temporary directory; a failure is reported as
// pse::CarrierError, which the second test relies on.
pse::KeyCarrier OpenCarrier(const testsupport::TempDir& dir, const std::string& password) {
  return pse::KeyCarrier::Open(dir.path() / kReportSignerCarrier, pse::SecretFromText(password));
}

class ReportSignerCarrier : public ::testing::Test {
 protected:
  // Each test gets a new temporary directory holding the CA files and a freshly written report
  // signer carrier.
  ReportSignerCarrier() : pki_(7, MakeReferenceData(20240311, 1)) {
    pki_.WriteCertificates(dir_.path());
    pki_.WriteReportSigner(dir_.path());
  }

  DemoPki pki_;
  testsupport::TempDir dir_;
};

TEST_F(ReportSignerCarrier, ItsPasswordFileOpensItAndItsKeyIsTheCertifiedOne) {
  struct stat info {};
  ASSERT_EQ(stat(dir_.File(kReportSignerPasswordFile).c_str(), &info), 0);
  // Only the owner may read or write the password file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string password = Password(dir_);
  EXPECT_GE(password.size(), 16u);

  const pse::KeyCarrier carrier = OpenCarrier(dir_, password);
  ASSERT_EQ(carrier.KeyFiles().size(), 1u);
  const pse::KeyPtr key = carrier.LoadKey(carrier.KeyFiles().front(), nullptr);
  // The one key in the carrier must be a 512-bit GOST R 34.10-2012 key.
  EXPECT_EQ(EVP_PKEY_get_base_id(key.get()), NID_id_GostR3410_2012_512);

  const X509Ptr certificate = ReadCertificate(dir_.path() / kReportSignerCarrier / "cert_main.pem");
  const X509Ptr ca = ReadCertificate(dir_.path() / DemoPki::kCaFileName);
  ASSERT_TRUE(certificate && ca);
  // The key must match the certificate's public key, and the certificate's signature must verify
  // with the CA's public key.
  EXPECT_EQ(X509_check_private_key(certificate.get(), key.get()), 1);
  EXPECT_EQ(X509_verify(certificate.get(), X509_get0_pubkey(ca.get())), 1);
}

TEST_F(ReportSignerCarrier, WritingItAgainReplacesTheCarrierAndItsPassword) {
  const std::string first = Password(dir_);
  pki_.WriteReportSigner(dir_.path());
  const std::string second = Password(dir_);
  EXPECT_NE(first, second);
  EXPECT_EQ(OpenCarrier(dir_, second).KeyFiles().size(), 1u);
  // The old password must fail specifically as kWrongPassword. Any other CarrierError failure
  // fails the expectation, and any other exception type fails the test.
  try {
    OpenCarrier(dir_, first);
    ADD_FAILURE() << "the old password still opens the carrier";
  } catch (const pse::CarrierError& error) {
    EXPECT_EQ(error.failure(), pse::CarrierFailure::kWrongPassword) << error.what();
  }
}

}  // namespace
}  // namespace demo
