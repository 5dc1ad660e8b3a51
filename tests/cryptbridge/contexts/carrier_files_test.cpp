// A signing context whose key carrier holds files under well-known names takes
// them in place of the configured certificate, CA certificate and CRL, and
// writes their paths back to the settings file. A CA certificate or CRL found
// so makes the configured CA or CRL directory ineffective: here those
// directories are missing, so that a start that reads one fails.
#include <filesystem>
#include <map>

#include "context_fixture.h"

namespace contexttest {
namespace {

// Which prepared file a case copies into the carrier; SourceFile maps each value to a path made in
// SetUp.
enum class Source { kOwnCertificate, kOtherCertificate, kCaCertificate, kCrl };

// One instantiation: files are copied into own_'s carrier under their map keys, refusal is
// compared exactly with err_.str(), and each of the three sign settings keys missing from written
// must read back empty.
struct CarrierFilesCase {
  const char* name;
  std::map<std::string, Source> files;  // put into the carrier
  std::string refusal;                  // empty when the context is made
  std::map<std::string, std::string> written;  // sign settings key -> the carrier's file it names
};

// Prints only the case name, so a failure shows it instead of the struct's bytes.
void PrintTo(const CarrierFilesCase& c, std::ostream* out) { *out << c.name; }

class CarrierFiles : public ContextTest, public testing::WithParamInterface<CarrierFilesCase> {
 protected:
  // The provider's CA and CRL directories name files in the test folder that nothing creates, so a
  // making that falls back to either of them is refused.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartProvider(
        "RUS-GAMMAR", "CAs_path=" + dir_.File("no-cas") + "\nCRLs_path=" + dir_.File("no-crls") + "\n"));
    own_ = Carrier({.name = "alice", .serial = 1});
    // A second key of the same CA with another serial, so CerBeforePem can tell which certificate
    // file was taken.
    other_ = Carrier({.name = "bob", .serial = 2});
    caCertificate_ = Ca().certificate;
    crl_ = testpki::IssueCrl(Ca(), dir_.path(), {});
  }

  // The trailing return is reached only for a value outside the four enumerators.
  std::string SourceFile(Source source) const {
    switch (source) {
      case Source::kOwnCertificate: return own_.certificate;
      case Source::kOtherCertificate: return other_.certificate;
      case Source::kCaCertificate: return caCertificate_;
      case Source::kCrl: return crl_;
    }
    return {};
  }

  CarrierKey own_, other_;
  std::string caCertificate_;
  std::string crl_;
};

TEST_P(CarrierFiles, AreTakenAndWrittenBack) {
  const CarrierFilesCase& c = GetParam();
  for (const auto& [name, source] : c.files) {
    // copy_file throws when the target exists; the map's keys are distinct, so each name is
    // written once.
    std::filesystem::copy_file(SourceFile(source), own_.carrier + "/" + name);
  }
  // Only pse_path is set, so any of the three file-name keys that reads non-empty afterwards was
  // written by the provider.
  SetSetting(kSignSection, "pse_path", own_.carrier);
  // Queues the answer to the single password prompt that opening the carrier shows.
  dialogs_.Queue({kTypeCarrierPassword});

  CpdCryptoContext context = MakeContext({.usage = kUsageSign});
  if (c.refusal.empty()) {
    EXPECT_NE(context, nullptr) << err_.str();
  } else {
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(err_.str(), c.refusal);
  }
  // pse_path must come back unchanged whether the making succeeded or was refused.
  EXPECT_EQ(Setting(kSignSection, "pse_path"), own_.carrier);
  for (const char* key : {"sign_cert_file_name", "CA_cert_file_name", "CRL_file_name"}) {
    const auto named = c.written.find(key);
    if (named == c.written.end()) {
      EXPECT_EQ(Setting(kSignSection, key), "") << key;
    } else {
      // Compared as paths, since the provider may write backslashes or another spelling of the
      // same file.
      EXPECT_TRUE(SamePath(Setting(kSignSection, key), own_.carrier + "/" + named->second))
          << key << ": " << Setting(kSignSection, key);
    }
  }
}

// The refusals when the carrier lacks the CA certificate or the CRL and the provider turns to the
// missing directory instead.
constexpr char kCaUnreadable[] = "Error reading the CA certificate";
constexpr char kCrlUnreadable[] = "Error reading the certificate revocation list";

// CerBeforePem puts alice's certificate in cert_main.cer and bob's in cert_main.pem and expects
// the .cer one; the two refused cases still expect the files that were found to be written back.
INSTANTIATE_TEST_SUITE_P(
    Files, CarrierFiles,
    testing::Values(
        CarrierFilesCase{"CertificateCaAndCrl",
                         {{"cert_main.pem", Source::kOwnCertificate},
                          {"certca.cer", Source::kCaCertificate},
                          {"crl.crl", Source::kCrl}},
                         "",
                         {{"sign_cert_file_name", "cert_main.pem"},
                          {"CA_cert_file_name", "certca.cer"},
                          {"CRL_file_name", "crl.crl"}}},
        CarrierFilesCase{"CerBeforePem",
                         {{"cert_main.cer", Source::kOwnCertificate},
                          {"cert_main.pem", Source::kOtherCertificate},
                          {"certca.pem", Source::kCaCertificate},
                          {"crl.crl", Source::kCrl}},
                         "",
                         {{"sign_cert_file_name", "cert_main.cer"},
                          {"CA_cert_file_name", "certca.pem"},
                          {"CRL_file_name", "crl.crl"}}},
        CarrierFilesCase{"NoCaCertificate",
                         {{"cert_main.pem", Source::kOwnCertificate}, {"crl.crl", Source::kCrl}},
                         kCaUnreadable,
                         {{"sign_cert_file_name", "cert_main.pem"}, {"CRL_file_name", "crl.crl"}}},
        CarrierFilesCase{"NoCrl",
                         {{"cert_main.pem", Source::kOwnCertificate}, {"certca.cer", Source::kCaCertificate}},
                         kCrlUnreadable,
                         {{"sign_cert_file_name", "cert_main.pem"}, {"CA_cert_file_name", "certca.cer"}}}),
    [](const testing::TestParamInfo<CarrierFilesCase>& info) { return info.param.name; });

}  // namespace
}  // namespace contexttest
