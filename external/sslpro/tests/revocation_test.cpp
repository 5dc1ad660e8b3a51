// Our client against a server whose chain runs through an intermediate CA: with the
// CRL check on, every certificate of the chain needs a current CRL of its issuer, and
// a CRL that is missing or does not read is a failure, never a check left out.
#include "hostile_server.h"

namespace sslpro_test {
namespace {

// The CRL files a case can hand the client; File() turns each into a path when the test runs.
enum class CrlFile { kRootCurrent, kRootRevokingIntermediate, kIntermediateCurrent, kGarbage };

// CRL, time and chain-wide CRL checks. One case drops the chain flag and still expects the revoked
// intermediate to be found.
constexpr int kProviderFlags = SPRO_VERIFY_CRL | SPRO_VERIFY_TIME | SPRO_VERIFY_CRL_CHAIN;
// Shared with the revoking root CRL, so that CRL names exactly this intermediate.
constexpr long kIntermediateSerial = 7;

struct RevocationCase {
  const char* name;
  std::vector<CrlFile> crls;
  int verify_flags;
  const char* refusal;  // nullptr: the handshake completes
};

// SetUp builds a two-level chain under the fixture's CA: an intermediate allowed to sign
// certificates and CRLs, and a server certificate it issues for server authentication.
class Revocation : public HostileServer, public testing::WithParamInterface<RevocationCase> {
 protected:
  void SetUp() override {
    HostileServer::SetUp();
    intermediate_ = IssueWithCommandLine(ca_, "intermediate", kIntermediateSerial,
                                         "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n");
    server_credentials_ = IssueWithCommandLine(intermediate_, "server", 8, "extendedKeyUsage=serverAuth\n");
  }

  // kRootCurrent reuses the fixture's CRL, while the others are written to the temporary folder.
  // kGarbage puts PEM armour around text that is no CRL, so the file exists but cannot be parsed.
  std::string File(CrlFile crl) {
    switch (crl) {
      case CrlFile::kRootCurrent:
        return ca_crl_;
      case CrlFile::kRootRevokingIntermediate:
        return IssueCrlInFolder(temp_.path(), "ca-revoking", ca_, {kIntermediateSerial});
      case CrlFile::kIntermediateCurrent:
        return IssueCrlInFolder(temp_.path(), "intermediate-current", intermediate_);
      case CrlFile::kGarbage:
        testsupport::WriteBytes(temp_.File("damaged.crl"), "-----BEGIN X509 CRL-----\nnot a CRL\n-----END X509 CRL-----\n");
        return temp_.File("damaged.crl");
    }
    return {};
  }

  testpki::Credentials intermediate_;
  testpki::Credentials server_credentials_;
};

TEST_P(Revocation, EveryCertificateOfTheChainIsCheckedAgainstACrlOfItsIssuer) {
  // "-cert_chain" makes s_server send the intermediate along with its own certificate, so the
  // client holds the whole chain and must judge each link.
  ASSERT_TRUE(StartServer(server_credentials_, {"-cert_chain", intermediate_.certificate})) << server_->output();
  std::vector<std::string> crls;
  // An empty list in the case gives the client no CRL at all.
  for (CrlFile crl : GetParam().crls) crls.push_back(File(crl));

  bool completed = Handshake(Client(crls, GetParam().verify_flags));
  // A refusal is matched as a substring of error(), the text Handshake leaves when it fails.
  if (GetParam().refusal == nullptr) {
    EXPECT_TRUE(completed) << error();
  } else {
    EXPECT_FALSE(completed);
    EXPECT_NE(error().find(GetParam().refusal), std::string::npos) << error();
  }
}

// With a current CRL from each issuer the handshake completes. A missing or unreadable CRL for
// either issuer fails as "unable to get certificate CRL". The root's CRL revoking the intermediate
// is caught with or without the chain flag. With CRL checking off and no CRLs the handshake
// completes.
INSTANTIATE_TEST_SUITE_P(
    Crls, Revocation,
    testing::Values(
        RevocationCase{"EveryIssuerHasACurrentCrl", {CrlFile::kRootCurrent, CrlFile::kIntermediateCurrent}, kProviderFlags, nullptr},
        RevocationCase{"NoCrl", {}, kProviderFlags, "unable to get certificate CRL"},
        RevocationCase{"OnlyCrlDoesNotRead", {CrlFile::kGarbage}, kProviderFlags, "unable to get certificate CRL"},
        RevocationCase{"IntermediatesCrlDoesNotRead", {CrlFile::kRootCurrent, CrlFile::kGarbage}, kProviderFlags,
                       "unable to get certificate CRL"},
        RevocationCase{"RevokedIntermediate", {CrlFile::kRootRevokingIntermediate, CrlFile::kIntermediateCurrent},
                       kProviderFlags, "certificate revoked"},
        RevocationCase{"RevokedIntermediateWithoutTheChainFlag",
                       {CrlFile::kRootRevokingIntermediate, CrlFile::kIntermediateCurrent},
                       SPRO_VERIFY_CRL | SPRO_VERIFY_TIME, "certificate revoked"},
        RevocationCase{"CrlCheckOff", {}, SPRO_VERIFY_TIME, nullptr}),
    [](const testing::TestParamInfo<RevocationCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sslpro_test
