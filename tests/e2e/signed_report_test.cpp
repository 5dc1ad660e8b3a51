// The report signed through the real dispatcher and cryptbridge with the key of the
// demo's report signer, judged by openssl cms -verify with the demo CA as the trust
// anchor: the configuration that scripts/demo --sign runs.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "installed_transrep.h"
#include "pse_testing/openssl_cli.h"
#include "temp_dir.h"
#include "transrep_run.h"

namespace e2e {
namespace {

// The report's last line; nothing inside the report repeats it, since every value is escaped.
constexpr std::string_view kClosingLine = "</TransactionsReport>\r\n";
// GOST R 34.11-2012 with a 512-bit digest, the one a GOST R 34.10-2012 512-bit key signs with.
constexpr const char* kGostDigest512Oid = "1.2.643.7.1.1.2.3";

// A signed report is the report followed by its detached signature.
struct SignedReport {
  std::string report;
  std::string signature;
};

SignedReport Split(const std::string& bytes) {
  const std::size_t end = bytes.find(kClosingLine);
  if (end == std::string::npos) return {bytes, ""};
  const std::size_t length = end + kClosingLine.size();
  return {bytes.substr(0, length), bytes.substr(length)};
}

class SignedReportTest : public ::testing::Test {
 protected:
  SignedReportTest() {
    // openssl cms takes CRLs only from the file of trusted certificates.
    testsupport::WriteBytes(Trust(), testsupport::ReadBytes((installed_.Pki() / "ca" / "demo-ca.pem").string()) +
                                         testsupport::ReadBytes((installed_.Pki() / "crl" / "demo-ca-crl.pem").string()));
  }

  // A run that signs its report; fails the test and throws when it leaves no signed report.
  SignedReport RunSigned(const std::string& generalLines) {
    SignedRun run(installed_, generalLines);
    run.signedReport = true;
    RunResult result = run.Run({"-signoutputfile"});
    EXPECT_EQ(result.exitCode, 0) << result.LogText();
    if (!result.reportBytes) {
      ADD_FAILURE() << "no report\n" << result.LogText();
      throw std::runtime_error("no report");
    }
    SignedReport parts = Split(*result.reportBytes);
    EXPECT_FALSE(parts.signature.empty()) << "nothing follows the report\n" << result.LogText();
    return parts;
  }

  // The signer's certificate is not inside the signature: it is handed over beside it.
  testpki::CommandResult Verify(const std::string& report, const std::string& signature) {
    testsupport::WriteBytes(files_.File("report.xml"), report);
    testsupport::WriteBytes(files_.File("report.p7s"), signature);
    return testpki::RunOpenSsl({"cms", "-verify", "-engine", "gost", "-binary", "-inform", "DER", "-in",
                                files_.File("report.p7s"), "-content", files_.File("report.xml"), "-CAfile", Trust(),
                                "-crl_check_all", "-certfile",
                                (installed_.Pki() / "report-signer" / "cert_main.pem").string(), "-out",
                                files_.File("content")});
  }

  std::string Trust() const { return files_.File("ca-and-crl.pem"); }

  InstalledTransrep installed_{Provider::kCryptbridge};
  testsupport::TempDir files_;
};

TEST_F(SignedReportTest, OpensslAcceptsTheSignatureOfTheWholeReportAndNoOtherReport) {
  const SignedReport signed_ = RunSigned("");
  // The signed bytes are the whole report, ready for a reader once the signature is cut off.
  testsupport::WriteBytes(files_.File("alone.xml"), signed_.report);
  EXPECT_EQ(XmllintComplaint(files_.File("alone.xml")), "");
  EXPECT_EQ(Report(signed_.report).Transactions().size(), BaselineReport().Transactions().size());

  const testpki::CommandResult verified = Verify(signed_.report, signed_.signature);
  EXPECT_EQ(verified.exit_code, 0) << verified.output;
  EXPECT_EQ(testsupport::ReadBytes(files_.File("content")), signed_.report);
  const testpki::CommandResult printed =
      testpki::RunOpenSsl({"cms", "-cmsout", "-print", "-engine", "gost", "-inform", "DER", "-in", files_.File("report.p7s")});
  EXPECT_NE(printed.output.find(kGostDigest512Oid), std::string::npos) << printed.output;

  std::string altered = signed_.report;
  altered[altered.find("<Trans ") + 1] ^= 0x20;  // "<trans": one byte of the first transaction
  const testpki::CommandResult refused = Verify(altered, signed_.signature);
  EXPECT_NE(refused.exit_code, 0) << refused.output;
}

TEST_F(SignedReportTest, ChecksOfTheTransactionsAndTheSignedReportInOneRun) {
  const SignedReport signed_ = RunSigned("CheckSign=1\n");
  const testpki::CommandResult verified = Verify(signed_.report, signed_.signature);
  EXPECT_EQ(verified.exit_code, 0) << verified.output;

  const Report report(signed_.report);
  int valid = 0, invalid = 0;
  for (const XmlElement* trans : report.Transactions()) {
    const std::string status = trans->Attr("SignStatus");
    SCOPED_TRACE(trans->Attr("TransNum"));
    if (status == "0") {
      ++valid;
      EXPECT_NE(trans->Attr("SignerCertSubject").find("CN="), std::string::npos);
      EXPECT_NE(trans->Attr("UID"), "1006") << "the CRL revokes this signer's certificate";
    } else if (status == "1") {
      ++invalid;
    }
  }
  EXPECT_GT(valid, 0);
  EXPECT_GT(invalid, 0);
}

}  // namespace
}  // namespace e2e
