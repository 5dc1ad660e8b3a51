// transrep with its crypto stack (installed_transrep.h): signature checks, dumps and
// the signed report through the real dispatcher and the fake provider.
#include <filesystem>

#include <gtest/gtest.h>

#include "installed_transrep.h"
#include "temp_dir.h"
#include "transrep_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFakeSignatureSize = 8;

TEST(E2eSignatures, EverySignedTransactionIsCheckedThroughTheProvider) {
  InstalledTransrep installed;
  RunResult result = SignedRun(installed, "CheckSign=1\n").Run();
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  EXPECT_TRUE(result.Logged("Init crypto OK")) << result.LogText();
  Report report = result.ParsedReport();
  const Report& unchecked = BaselineReport();
  ASSERT_EQ(report.Transactions().size(), unchecked.Transactions().size());
  int checked = 0, unsigned_ = 0;
  for (size_t i = 0; i < report.Transactions().size(); ++i) {
    const XmlElement& trans = *report.Transactions()[i];
    const XmlElement& before = *unchecked.Transactions()[i];
    // Only the check's own attributes differ from an unchecked run.
    EXPECT_EQ(trans.Attr("SignerCertCryptoType"), before.Attr("SignerCertCryptoType")) << trans.Attr("TransNum");
    if (trans.Attr("SignStatus") == "1") {
      ++checked;
      EXPECT_EQ(trans.Attr("SignErrorMsg"), "Signature is invalid");
      EXPECT_FALSE(trans.Attr("SignerCertSerialNumber").empty());
      EXPECT_FALSE(before.Has("SignStatus"));  // unchecked runs give no verdict for these
    } else {
      EXPECT_EQ(trans.Attr("SignStatus"), before.Attr("SignStatus")) << trans.Attr("TransNum");
      if (trans.Attr("SignStatus") == "2") ++unsigned_;
    }
  }
  EXPECT_GT(checked, 0);
  EXPECT_GT(unsigned_, 0);
}

TEST(E2eSignatures, DumpKeepsTheBytesOfEveryCheck) {
  InstalledTransrep installed;
  RunResult result = SignedRun(installed, "CheckSign=1\n").Run({"-dump"});
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  int checked = 0;
  Report report = result.ParsedReport();
  for (const XmlElement* trans : report.Transactions()) {
    if (trans->Attr("SignStatus") != "1") continue;
    ++checked;
    fs::path dump = installed.Dir() / (trans->Attr("TransNum") + ".txt");
    ASSERT_TRUE(fs::exists(dump)) << dump;
    // The bytes under test are the whole signed form: the signed data, a zero byte, the signature.
    std::string bytes = testsupport::ReadBytes(dump.string());
    EXPECT_NE(bytes.find('\0'), std::string::npos) << dump;
  }
  EXPECT_GT(checked, 0);
  EXPECT_TRUE(fs::exists(installed.Dir() / "0.txt"));  // the warm-up check of sign.sgn
}

TEST(E2eSignatures, SignedReportIsTheReportWithTheProvidersSignature) {
  InstalledTransrep installed;
  SignedRun plain(installed, "");
  RunResult unsigned_ = plain.Run();
  ASSERT_EQ(unsigned_.exitCode, 0) << unsigned_.LogText();
  SignedRun signing(installed, "SignOutputFile=1\n");
  signing.signedReport = true;
  RunResult result = signing.Run();
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  ASSERT_TRUE(result.reportBytes);
  const std::string& xml = *unsigned_.reportBytes;
  ASSERT_EQ(result.reportBytes->size(), xml.size() + kFakeSignatureSize);
  EXPECT_EQ(result.reportBytes->substr(0, xml.size()), xml);
}

TEST(E2eSignatures, MissingProviderModuleMeansNoChecksAndAnUnsignedReportIsAFailure) {
  InstalledTransrep installed;
  testsupport::WriteBytes((installed.Dir() / "tavocrypto.ini").string(),
                          "[CryptoProviders]\nSignalCom=1\n\n[SignalCom]\nModule=cryptbridge.dll\n");
  RunResult checked = SignedRun(installed, "CheckSign=1\n").Run();
  ASSERT_EQ(checked.exitCode, 0) << checked.LogText();
  EXPECT_TRUE(checked.LoggedPrefix("L0", "Error init crypto [")) << checked.LogText();
  // The report is kept, but a report that was to be signed and is not ends the run with a failure.
  RunResult result = SignedRun(installed, "CheckSign=1\nSignOutputFile=1\n").Run();
  EXPECT_EQ(result.exitCode, 5) << result.LogText();
  EXPECT_TRUE(result.LoggedPrefix("L0", "Error sign file the report is written unsigned")) << result.LogText();
  Report report = result.ParsedReport();
  for (const XmlElement* trans : report.Transactions()) {
    EXPECT_NE(trans->Attr("SignStatus"), "1");
    EXPECT_NE(trans->Attr("SignStatus"), "0");
  }
}

TEST(E2eSignatures, EmptyCryptoTypeMeansNoChecks) {
  InstalledTransrep installed;
  SignedRun run(installed, "CheckSign=1\n");
  run.moreSections.clear();
  RunResult result = run.Run();
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  EXPECT_TRUE(result.Logged("Invalid crypto type []")) << result.LogText();
}

}  // namespace
}  // namespace e2e
