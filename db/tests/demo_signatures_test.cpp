// The demo journal's signatures as the openssl command line judges them, with the demo's
// CA and its current revocation list: good signatures of GOST and RSA signers verify,
// those of the revoked signer fail as revoked, and those altered after signing fail.
#include <gtest/gtest.h>
#include <openssl/cms.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "odbc_session.h"
#include "pg_test_env.h"
#include "pse/gost_engine.h"
#include "shell_command.h"
#include "temp_dir.h"

namespace {

using dbtest::OdbcSession;
using dbtest::Outcome;
using dbtest::RunShell;

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* object) const { Free(object); }
};
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using CrlPtr = std::unique_ptr<X509_CRL, Deleter<X509_CRL, X509_CRL_free>>;
void FreeCertificates(STACK_OF(X509) * certificates) { sk_X509_pop_free(certificates, X509_free); }
using CertsPtr = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), FreeCertificates>>;

std::string DecodeHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

struct SignedTransaction {
  std::string transId;
  std::string certificateHash;
  std::string content;    // the signed text and its zero byte
  std::string signature;  // DER
};

class DemoSignatures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new testsupport::PgTestEnv(testsupport::LoadPgTestEnv());
    db_ = new OdbcSession(env_->OdbcConnectionString());
  }
  static void TearDownTestSuite() {
    delete db_;
    delete env_;
  }

  // The signed transactions of the journal, their pure data as the program assembles it:
  // TRANS, then the TRANS_DATA parts up to the marker.
  static std::vector<SignedTransaction> SignedTransactions(const std::string& condition) {
    std::vector<SignedTransaction> found;
    for (const auto& row : db_->Query("SELECT t.trans_id, coalesce(t.certificate_hash, ''), "
                                      "concat(t.pure_trans_data, t.pure_trans_data1) FROM dbo.trans t "
                                      "WHERE t.pure_trans_data IS NOT NULL " + condition + " ORDER BY t.trans_id")) {
      std::string hex = *row[2];
      for (const auto& part : db_->Query("SELECT concat(pure_trans_data1, pure_trans_data2, pure_trans_data3, "
                                         "pure_trans_data4) FROM dbo.trans_data WHERE trans_id=" + *row[0] +
                                         " ORDER BY part")) {
        if (part[0]->find("##") != std::string::npos) break;
        hex += *part[0];
      }
      const std::string pure = DecodeHex(hex);
      const std::size_t zero = pure.find('\0');
      if (zero == std::string::npos || zero + 1 == pure.size()) continue;
      found.push_back({*row[0], *row[1], pure.substr(0, zero + 1), pure.substr(zero + 1)});
    }
    return found;
  }

  static std::string CaFile() { return env_->certsDir + "/demo-ca.pem"; }
  static std::string CrlFile() { return env_->certsDir + "/demo-ca-crl.pem"; }

  // openssl cms -verify of one transaction's signature; the signer's certificate goes to
  // `signer`. The trusted certificates are the demo CA's unless `trust` names others.
  static Outcome Verify(const SignedTransaction& t, const testsupport::TempDir& dir, const std::string& trust) {
    testsupport::WriteBytes(dir.File("data"), t.content);
    testsupport::WriteBytes(dir.File("sign.der"), t.signature);
    const std::string trusted = trust.empty() ? "-CAfile " + CaFile() : trust;
    return RunShell("openssl cms -verify -engine gost -binary -inform DER -in " + dir.File("sign.der") + " -content " +
                    dir.File("data") + " " + trusted + " -signer " + dir.File("signer.pem") + " -out /dev/null");
  }

  static testsupport::PgTestEnv* env_;
  static OdbcSession* db_;
};

testsupport::PgTestEnv* DemoSignatures::env_ = nullptr;
OdbcSession* DemoSignatures::db_ = nullptr;

TEST_F(DemoSignatures, TheCertificateHashNamesTheSignersCertificate) {
  // Signed transactions whose certificate is registered; one of the first few is good.
  const auto candidates = SignedTransactions(
      "AND EXISTS (SELECT FROM dbo.crypto_pro_key k WHERE k.user_id = t.user_id AND k.hash_sum = t.certificate_hash) "
      "AND t.trans_id <= (SELECT min(trans_id) + 30 FROM dbo.trans)");
  ASSERT_FALSE(candidates.empty());
  testsupport::TempDir dir;
  for (const SignedTransaction& candidate : candidates) {
    if (Verify(candidate, dir, "").exitCode != 0) continue;
    const Outcome print =
        RunShell("openssl x509 -engine gost -in " + dir.File("signer.pem") + " -noout -fingerprint -sha1");
    ASSERT_EQ(print.exitCode, 0) << print.output;
    std::string fingerprint = print.output.substr(print.output.find('=', print.output.find("Fingerprint")) + 1);
    std::erase(fingerprint, ':');
    std::erase(fingerprint, '\n');
    EXPECT_EQ(fingerprint, candidate.certificateHash) << "the certificate hash names the signer's certificate";
    return;
  }
  FAIL() << "none of the first signatures verifies";
}

// What the journal holds, told apart without verifying anything: the generator alters a
// signed text by turning its closing ';' into ':', and the revocation list names the
// revoked signer's certificate.
enum class Kind { kGoodGost, kGoodRsa, kRevoked, kAltered };

struct Classifier {
  CrlPtr crl;

  Kind Of(const SignedTransaction& t) const {
    if (t.content.size() >= 2 && t.content[t.content.size() - 2] == ':') return Kind::kAltered;
    const auto* der = reinterpret_cast<const unsigned char*>(t.signature.data());
    CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &der, static_cast<long>(t.signature.size())));
    if (!cms) throw std::runtime_error("transaction " + t.transId + ": no CMS");
    CertsPtr certificates(CMS_get1_certs(cms.get()));
    if (!certificates || sk_X509_num(certificates.get()) != 1) {
      throw std::runtime_error("transaction " + t.transId + ": not one certificate");
    }
    X509* signer = sk_X509_value(certificates.get(), 0);
    X509_REVOKED* entry = nullptr;
    if (X509_CRL_get0_by_serial(crl.get(), &entry, X509_get_serialNumber(signer)) == 1) return Kind::kRevoked;
    return EVP_PKEY_get_base_id(X509_get0_pubkey(signer)) == EVP_PKEY_RSA ? Kind::kGoodRsa : Kind::kGoodGost;
  }
};

TEST_F(DemoSignatures, OpensslAcceptsTheGoodOnesAndRejectsTheRevokedAndTheAltered) {
  ASSERT_TRUE(pse::EnsureGostEngine()) << "the gost engine (libengine-gost-openssl) is not installed";
  std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>> crlFile(BIO_new_file(CrlFile().c_str(), "r"));
  ASSERT_TRUE(crlFile) << CrlFile();
  Classifier classifier{CrlPtr(PEM_read_bio_X509_CRL(crlFile.get(), nullptr, nullptr, nullptr))};
  ASSERT_TRUE(classifier.crl);

  // A few of each kind, so that the number of openssl runs stays small.
  constexpr std::size_t kEach = 3;
  struct Expectation {
    Kind kind;
    const char* name;
    bool verifies;
    const char* reason;  // in openssl's output when it does not
    std::vector<SignedTransaction> found;
  };
  Expectation expectations[] = {{Kind::kGoodGost, "good, GOST R 34.10-2012", true, "", {}},
                                {Kind::kGoodRsa, "good, RSA", true, "", {}},
                                {Kind::kRevoked, "by the revoked signer", false, "certificate revoked", {}},
                                {Kind::kAltered, "altered after signing", false, "content verify error", {}}};
  for (SignedTransaction& t : SignedTransactions("")) {
    auto& found = expectations[static_cast<int>(classifier.Of(t))].found;
    if (found.size() < kEach) found.push_back(std::move(t));
  }

  // openssl cms takes CRLs only with the trusted certificates, from the same file.
  testsupport::TempDir dir;
  testsupport::WriteBytes(dir.File("ca-and-crl.pem"),
                          testsupport::ReadBytes(CaFile()) + testsupport::ReadBytes(CrlFile()));
  const std::string crlCheck = "-crl_check_all -CAfile " + dir.File("ca-and-crl.pem");
  for (const Expectation& expectation : expectations) {
    SCOPED_TRACE(expectation.name);
    EXPECT_FALSE(expectation.found.empty()) << "the journal has no signature of this kind";
    for (const SignedTransaction& t : expectation.found) {
      SCOPED_TRACE("transaction " + t.transId);
      const Outcome outcome = Verify(t, dir, crlCheck);
      EXPECT_EQ(outcome.exitCode == 0, expectation.verifies) << outcome.output;
      if (!expectation.verifies) {
        EXPECT_NE(outcome.output.find(expectation.reason), std::string::npos) << outcome.output;
      }
    }
  }
}

}  // namespace
