// Broken signatures are refused with the verdict `openssl cms -verify` gives on the
// same files, and with a status that says why.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "mespro_fixture.h"

namespace mespro_test {
namespace {

// The files one verification looks at.
struct Evidence {
  std::string message;                    // detached SignedData, DER
  std::string content;                    // what was signed, as the verifier has it
  std::string ca;                         // the one trusted CA
  std::vector<std::string> certificates;  // the signer certificates the verifier knows
  std::vector<std::string> crls;          // the CRLs the verifier has
};

struct VerdictCase {
  const char* name;
  testpki::KeyKind kind;
  // Makes the evidence in the directory, from a trusted CA and a signer it issued.
  std::function<Evidence(const std::filesystem::path&, const testpki::Credentials& ca, const testpki::Credentials& signer)> make;
  int expected_status;
};

// The message carries the signer's certificate when asked, and the intermediate CA's when given.
std::string OpenSslSign(const std::filesystem::path& directory, const testpki::Credentials& signer,
                        const std::string& content, bool engine, bool carry_certificate = false,
                        const std::string& intermediate = {}) {
  std::string content_file = (directory / "signed.txt").string();
  std::string message = (directory / "message.p7s").string();
  testsupport::WriteBytes(content_file, content);
  std::vector<std::string> sign = {"cms", "-sign", "-binary", "-in", content_file, "-signer", signer.certificate,
                                   "-inkey", signer.key, "-outform", "DER", "-out", message};
  if (!carry_certificate) sign.push_back("-nocerts");
  if (!intermediate.empty()) sign.insert(sign.end(), {"-certfile", intermediate});
  EXPECT_EQ(testpki::RunOpenSsl(engine ? WithEngine(sign) : sign).exit_code, 0);
  return message;
}

std::string Write(const std::filesystem::path& directory, const char* name, const std::string& bytes) {
  std::string file = (directory / name).string();
  testsupport::WriteBytes(file, bytes);
  return file;
}

// The files joined into one, as openssl takes several certificates or CRLs.
std::string Bundle(const std::filesystem::path& directory, const char* name, const std::vector<std::string>& files) {
  std::string bytes;
  for (const std::string& file : files) bytes += testsupport::ReadBytes(file);
  return Write(directory, name, bytes);
}

// A current CRL of the issuer revoking the serials, in a folder `name` of its own.
std::string Crl(const std::filesystem::path& d, const char* name, const testpki::Credentials& issuer,
                const std::vector<long>& revoked) {
  std::filesystem::create_directories(d / name);
  return testpki::IssueCrl(issuer, d / name, revoked);
}

// An RSA CA issued by ca through `openssl x509 -req`, for chains of three.
testpki::Credentials IntermediateCa(const std::filesystem::path& d, const testpki::Credentials& ca, long serial) {
  testpki::Credentials made{(d / "intermediate.cer").string(), (d / "intermediate.key").string()};
  std::string request = (d / "intermediate.req").string();
  std::string extensions = Write(d, "intermediate.ext", "basicConstraints=critical,CA:TRUE\nkeyUsage=keyCertSign,cRLSign\n");
  testpki::CommandResult requested =
      testpki::RunOpenSsl({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", made.key, "-subj",
                           "/C=RU/O=Test Organization/CN=intermediate", "-out", request});
  EXPECT_EQ(requested.exit_code, 0) << requested.output;
  testpki::CommandResult issued =
      testpki::RunOpenSsl({"x509", "-req", "-in", request, "-CA", ca.certificate, "-CAkey", ca.key, "-set_serial",
                           std::to_string(serial), "-days", "30", "-extfile", extensions, "-out", made.certificate});
  EXPECT_EQ(issued.exit_code, 0) << issued.output;
  return made;
}

constexpr const char* kContent = "order 7: sell 3";

// A good signature, with the CA's current CRL revoking nothing.
Evidence Intact(const std::filesystem::path& d, const testpki::Credentials& ca, const testpki::Credentials& signer, bool engine) {
  return {OpenSslSign(d, signer, kContent, engine), Write(d, "content.txt", kContent), ca.certificate,
          {signer.certificate}, {Crl(d, "ca-crl", ca, {})}};
}

// A signer under an intermediate CA (serial 5) that the message carries and the root's
// CRL may revoke.
Evidence UnderIntermediate(const std::filesystem::path& d, const testpki::Credentials& ca, const std::vector<long>& revoked) {
  testpki::Credentials intermediate = IntermediateCa(d, ca, 5);
  testpki::Credentials signer = testpki::Issue(intermediate, d, "chained", testpki::KeyKind::kRsa, 77);
  return {OpenSslSign(d, signer, kContent, false, false, intermediate.certificate), Write(d, "content.txt", kContent),
          ca.certificate, {signer.certificate},
          {Crl(d, "root-crl", ca, revoked), Crl(d, "intermediate-crl", intermediate, {})}};
}

class Verdict : public MessageProTest, public testing::WithParamInterface<VerdictCase> {};

TEST_P(Verdict, MatchesOpenSsl) {
  const VerdictCase& c = GetParam();
  bool engine = c.kind == testpki::KeyKind::kGost512;
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", c.kind);
  testpki::Credentials signer = testpki::Issue(ca, temp_.path(), "signer", c.kind, 77);
  Evidence evidence = c.make(temp_.path(), ca, signer);

  // openssl cms reads CRLs from its CA file; every certificate of the chain is checked.
  std::vector<std::string> trusted = evidence.crls;
  trusted.insert(trusted.begin(), evidence.ca);
  std::vector<std::string> verify = {"cms", "-verify", "-binary", "-inform", "DER", "-in", evidence.message,
                                     "-content", evidence.content, "-CAfile", Bundle(temp_.path(), "trusted.pem", trusted),
                                     "-certfile", Bundle(temp_.path(), "known.pem", evidence.certificates),
                                     "-crl_check_all", "-out", File("verified.txt")};
  testpki::CommandResult openssl = testpki::RunOpenSsl(engine ? WithEngine(verify) : verify);

  ASSERT_EQ(AddCA(evidence.ca.c_str()), 0);
  for (const std::string& certificate : evidence.certificates) {
    ASSERT_EQ(AddCertificate(certificate.c_str()), 0);
  }
  for (const std::string& crl : evidence.crls) {
    ASSERT_EQ(AddCRL(crl.c_str()), 0);
  }
  void* context = GetSignCTX(nullptr);
  std::string message = testsupport::ReadBytes(evidence.message);
  std::string content = testsupport::ReadBytes(evidence.content);
  int overall = CheckBufferSignEx(context, message.data(), static_cast<int>(message.size()), nullptr, nullptr, 0,
                                  content.data(), static_cast<int>(content.size()));
  int signature_status = GetSignatureStatus(context, 0);
  FreeSignCTX(context);

  EXPECT_EQ(overall == 0, openssl.exit_code == 0) << openssl.output;
  // A verdict, not a complaint about the command line.
  EXPECT_NE(openssl.output.find(overall == 0 ? "Verification successful" : "Verification failure"), std::string::npos)
      << openssl.output;
  EXPECT_EQ(signature_status, c.expected_status);
  EXPECT_EQ(overall, c.expected_status == 0 ? 0 : 128);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Verdict,
    testing::Values(
        VerdictCase{"IntactRsa", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto& signer) { return Intact(d, ca, signer, false); }, 0},
        VerdictCase{"IntactGost", testpki::KeyKind::kGost512,
                    [](auto d, auto& ca, auto& signer) { return Intact(d, ca, signer, true); }, 0},
        VerdictCase{"TamperedContent", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto& signer) {
                      Evidence e = Intact(d, ca, signer, false);
                      e.content = Write(d, "content.txt", "order 7: sell 4");
                      return e;
                    },
                    163},
        VerdictCase{"TamperedSignatureGost", testpki::KeyKind::kGost512,
                    [](auto d, auto& ca, auto& signer) {
                      Evidence e = Intact(d, ca, signer, true);
                      std::string message = testsupport::ReadBytes(e.message);
                      message.back() = static_cast<char>(message.back() ^ 0x01);  // the signature value ends the DER
                      e.message = Write(d, "tampered.p7s", message);
                      return e;
                    },
                    163},
        VerdictCase{"OtherSignersCertificate", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto& signer) {
                      Evidence e = Intact(d, ca, signer, false);
                      e.certificates = {testpki::Issue(ca, d, "other", testpki::KeyKind::kRsa, 78).certificate};
                      return e;
                    },
                    129},
        VerdictCase{"ImpostorWithTheSameNames", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto& signer) {
                      Evidence e = Intact(d, ca, signer, false);
                      pse::KeyPtr other = testpki::NewKey(testpki::KeyKind::kRsa);
                      e.certificates = {testpki::IssueForKey(ca, other.get(), d, "impostor", testpki::Subject{"signer"}, 77)};
                      return e;
                    },
                    163},
        VerdictCase{"ExpiredCertificate", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto&) {
                      testpki::Credentials expired = testpki::Issue(ca, d, "expired", testpki::KeyKind::kRsa, 79, {-60, -30});
                      return Intact(d, ca, expired, false);
                    },
                    10},
        VerdictCase{"RevokedCertificate", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto& signer) {
                      Evidence e = Intact(d, ca, signer, false);
                      e.crls = {Crl(d, "ca-crl", ca, {76, 77})};
                      return e;
                    },
                    23},
        VerdictCase{"CurrentCrlWithoutTheSigner", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto& signer) {
                      Evidence e = Intact(d, ca, signer, false);
                      e.crls = {Crl(d, "ca-crl", ca, {76})};
                      return e;
                    },
                    0},
        VerdictCase{"NoCrl", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto& signer) {
                      Evidence e = Intact(d, ca, signer, false);
                      e.crls.clear();
                      return e;
                    },
                    3},
        VerdictCase{"IntermediateCa", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto&) { return UnderIntermediate(d, ca, {4}); }, 0},
        VerdictCase{"RevokedIntermediateCa", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto&) { return UnderIntermediate(d, ca, {4, 5}); }, 23},
        VerdictCase{"IntermediateCaWithoutTheRootsCrl", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto&) {
                      Evidence e = UnderIntermediate(d, ca, {4});
                      e.crls.erase(e.crls.begin());
                      return e;
                    },
                    3},
        VerdictCase{"UntrustedCa", testpki::KeyKind::kRsa,
                    [](auto d, auto& ca, auto& signer) {
                      Evidence e = Intact(d, ca, signer, false);
                      e.ca = testpki::MakeCa(d, "stranger", testpki::KeyKind::kRsa).certificate;
                      return e;
                    },
                    20}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mespro_test

namespace mespro_test {
namespace {

// Other files are skipped in CA and certificate directories; in a CRL directory such a
// file may be a damaged CRL, so the directory is refused rather than its issuer's
// revocations left unknown.
TEST_F(MessageProTest, TrustComesFromDirectories) {
  namespace fs = std::filesystem;
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kEcdsa);
  testpki::Credentials signer = testpki::Issue(ca, temp_.path(), "signer", testpki::KeyKind::kEcdsa, 91);
  for (const char* directory : {"cas", "certs", "crls"}) fs::create_directory(temp_.path() / directory);
  fs::copy_file(ca.certificate, temp_.path() / "cas" / "ca.cer");
  fs::copy_file(signer.certificate, temp_.path() / "certs" / "signer.cer");
  std::string crl = testsupport::ReadBytes(testpki::IssueCrl(ca, temp_.path(), {91}));
  testsupport::WriteBytes(File("crls/ca.crl"), crl);
  testsupport::WriteBytes(File("crls/cut.crl"), crl.substr(0, crl.size() / 2));
  for (const char* directory : {"cas", "certs"}) testsupport::WriteBytes(File(std::string(directory) + "/readme.txt"), "notes");
  std::string message = testsupport::ReadBytes(OpenSslSign(temp_.path(), signer, kContent, false));
  void* context = GetSignCTX(nullptr);
  auto check = [&] {
    return CheckBufferSignEx(context, message.data(), static_cast<int>(message.size()), nullptr, nullptr, 0, kContent,
                             static_cast<int>(std::strlen(kContent)));
  };

  ASSERT_EQ(AddCAs(File("cas").c_str()), 0);
  ASSERT_EQ(AddCertificates((File("certs") + "\\").c_str()), 0);
  EXPECT_EQ(check(), 128);
  EXPECT_EQ(GetSignatureStatus(context, 0), 3);  // the CRL check is on and no CRL is loaded
  EXPECT_EQ(AddCRLs(File("crls").c_str()), 153);
  EXPECT_EQ(check(), 128);
  EXPECT_EQ(GetSignatureStatus(context, 0), 3);  // nothing of the refused directory was loaded
  fs::remove(File("crls/cut.crl"));
  ASSERT_EQ(AddCRLs(File("crls").c_str()), 0);
  EXPECT_EQ(check(), 128);
  EXPECT_EQ(GetSignatureStatus(context, 0), 23);
  ASSERT_EQ(SetCertificateVerifyFlags(MP_VERIFY_ALL & ~MP_VERIFY_CRL), 0);
  EXPECT_EQ(check(), 0);
  FreeSignCTX(context);
  EXPECT_EQ(AddCAs(File("absent").c_str()), 164);
  EXPECT_EQ(AddCRLs(File("absent").c_str()), 153);
}

// A detached signature over "" must not pass for a message whose data went missing:
// only data the caller gives, empty or not, is checked against it.
TEST_F(MessageProTest, DetachedSignatureWithoutDataIsRefused) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kRsa);
  testpki::Credentials signer = testpki::Issue(ca, temp_.path(), "signer", testpki::KeyKind::kRsa, 92);
  std::string message = testsupport::ReadBytes(OpenSslSign(temp_.path(), signer, "", false));
  ASSERT_EQ(AddCA(ca.certificate.c_str()), 0);
  ASSERT_EQ(AddCertificate(signer.certificate.c_str()), 0);
  ASSERT_EQ(AddCRL(testpki::IssueCrl(ca, temp_.path(), {}).c_str()), 0);

  struct Case {
    const char* name;
    int attached;
    const char* data;
    int expected;
  };
  for (const Case& c : {Case{"detached, no data", 0, nullptr, 112}, Case{"as if attached", 1, nullptr, 112},
                        Case{"empty data given", 0, "", 0}}) {
    SCOPED_TRACE(c.name);
    void* context = GetSignCTX(nullptr);
    EXPECT_EQ(CheckBufferSignEx(context, message.data(), static_cast<int>(message.size()), nullptr, nullptr, c.attached,
                                c.data, 0),
              c.expected);
    EXPECT_EQ(GetSignatureCount(context), c.expected == 0 ? 1 : 0);
    FreeSignCTX(context);
  }
}

}  // namespace
}  // namespace mespro_test

namespace mespro_test {
namespace {

// With the chain check off nothing vouches for a certificate the message brings: anyone
// can mint one with the signer's issuer, subject and serial. The signer's certificate
// has to be one the caller registered.
struct Registration {
  const char* name;
  bool forged;                     // signed by a look-alike of the signer, whose certificate the message carries
  bool carried;                    // the message carries the signer's certificate
  int (*registers)(const char*);  // how the caller registered the genuine certificate, if at all
  int expected_status;
};

class ChainCheckOff : public MessageProTest, public testing::WithParamInterface<Registration> {};

TEST_P(ChainCheckOff, OnlyRegisteredCertificatesVouchForSigners) {
  const Registration& c = GetParam();
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kRsa);
  testpki::Credentials genuine = testpki::Issue(ca, temp_.path(), "signer", testpki::KeyKind::kRsa, 77);
  std::filesystem::path forger_directory = temp_.path() / "forger";
  std::filesystem::create_directory(forger_directory);
  testpki::Credentials forger_ca = testpki::MakeCa(forger_directory, "ca", testpki::KeyKind::kRsa);
  testpki::Credentials minted = testpki::Issue(forger_ca, forger_directory, "signer", testpki::KeyKind::kRsa, 77);
  ASSERT_EQ(Take(GetCertificateIssuer(minted.certificate.c_str())), Take(GetCertificateIssuer(genuine.certificate.c_str())));
  ASSERT_EQ(Take(GetCertificateSerial(minted.certificate.c_str())), Take(GetCertificateSerial(genuine.certificate.c_str())));

  std::string message = testsupport::ReadBytes(
      c.forged ? OpenSslSign(forger_directory, minted, kContent, false, true)
               : OpenSslSign(temp_.path(), genuine, kContent, false, c.carried));
  if (c.registers != nullptr) {
    ASSERT_EQ(c.registers(genuine.certificate.c_str()), 0);
  }
  for (int flags : {0, MP_VERIFY_TIME | MP_VERIFY_PURPOSE}) {
    SCOPED_TRACE(flags);
    ASSERT_EQ(SetCertificateVerifyFlags(flags), 0);
    void* context = GetSignCTX(nullptr);
    int overall = CheckBufferSignEx(context, message.data(), static_cast<int>(message.size()), nullptr, nullptr, 0,
                                    kContent, static_cast<int>(std::strlen(kContent)));
    EXPECT_EQ(GetSignatureStatus(context, 0), c.expected_status);
    EXPECT_EQ(overall, c.expected_status == 0 ? 0 : 128);
    FreeSignCTX(context);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainCheckOff,
    testing::Values(Registration{"ForgedNothingRegistered", true, true, nullptr, 129},
                    Registration{"ForgedGenuineRegistered", true, true, AddCertificate, 163},
                    Registration{"GenuineCarriedNothingRegistered", false, true, nullptr, 129},
                    Registration{"GenuineCarriedAndRegistered", false, true, AddCertificate, 0},
                    Registration{"GenuineRegisteredAsCa", false, false, AddCA, 0}),
    [](const testing::TestParamInfo<Registration>& info) { return info.param.name; });

}  // namespace
}  // namespace mespro_test
