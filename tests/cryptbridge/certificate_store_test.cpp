// The certificate store: the certificates directory of the settings, loaded
// when Message-PRO is started, kept either in Message-PRO (direct loading) or
// by issuer and serial number until a signer is asked for (specialized
// storage); its reload; and the CA and revocation list directories.
#include <filesystem>

#include "bridge_fixture.h"
#include "pse_testing/test_pki.h"
#include "test_certificates.h"

namespace bridgetest {
namespace {

namespace fs = std::filesystem;

// Values of cert_operation_approach that Configure writes. With 0, GiveSigner is refused with the
// "not SpecializedStorage" error. With 1, the loaded certificates can be looked up by issuer and
// serial number.
constexpr int kDirectLoading = 0;
constexpr int kSpecializedStorage = 1;
// The parameter number given to CPDAPI_SetProviderParam under the bridge name. Passing it with a
// SignerInfo asks the store for that signer's certificate.
constexpr std::uint32_t kSignerCertificateParameter = 5;

class CertificateStoreTest : public BridgeTest {
 protected:
  // Every store test starts from this directory. It holds the two current certificates under their
  // own file names, an expired one, a file that holds no certificate, and an empty subdirectory.
  // The tests check which of these become findable and which are passed over.
  CertificateStoreTest() {
    fs::create_directory(certificates_);
    fs::create_directory(certificates_ / "subdirectory");
    for (const CliCertificate* certificate : {&Gost256Certificate(), &RsaCertificate()}) {
      fs::copy_file(certificate->file, certificates_ / fs::path(certificate->file).filename());
    }
    fs::copy_file(expired_.file, certificates_ / "expired.cer");
    testsupport::WriteBytes((certificates_ / "garbage.cer").string(), "no certificate at all");
  }

  // The provider settings of the store and of the directories given to Message-PRO.
  void Configure(int approach, bool validation, const std::string& certificates, const std::string& cas = "",
                 const std::string& crls = "") {
    // The store options and every directory path go into one section. When the CA and revocation
    // list paths are not given, they are written as empty values.
    WriteSettings("[signal_com_message_pro_common_settings]\ncert_operation_approach=" + std::to_string(approach) +
                  "\ncert_storage_validation=" + (validation ? "1" : "0") + "\ncertificates_path=" + certificates +
                  "\nCAs_path=" + cas + "\nCRLs_path=" + crls + "\n");
  }

  // Starts Message-PRO, which loads the directories of the settings.
  std::int32_t StartMessagePro() {
    // The error buffer is cleared first, so that each check sees only the text of this call.
    err_ = {};
    // Asking for the verify mode is what makes the provider load the directories of the settings.
    // A second call does not load them again, as TrustDirectoryTest shows. The mode that comes
    // back is never checked.
    std::int32_t mode = -1;
    return HUB_FUNCTION(hub_, CPDAPI_GetCertificateVerifyMode)(provider_, &mode, err_.text, err_.size());
  }

  // Every optional argument is null. The tests expect this call to read the directories of the
  // settings again, and to return 0 with the error text when one of them cannot be read.
  std::int32_t Reload() {
    err_ = {};
    return HUB_FUNCTION(hub_, CPDAPI_ReloadCertificates)(provider_, nullptr, nullptr, nullptr, nullptr, err_.text,
                                                         err_.size());
  }

  // Asks the store for the certificate of a signer named by issuer and serial number.
  std::int32_t GiveSigner(const std::string& issuer, const std::string& serial) {
    // The record is value-initialised, so issuer and serial end in NUL. std::string::copy writes
    // at most size-1 characters and adds no terminator, so a longer string is cut short.
    SignerInfo signer{};
    signer.tag = kSignerInfoTag;
    issuer.copy(signer.issuer, sizeof signer.issuer - 1);
    serial.copy(signer.serial, sizeof signer.serial - 1);
    return GiveSignerRecord(&signer);
  }

  // The record is passed on as it is, null included, so that tests can send records that
  // GiveSigner would never build.
  std::int32_t GiveSignerRecord(SignerInfo* signer) {
    err_ = {};
    return HUB_FUNCTION(hub_, CPDAPI_SetProviderParam)(kBridgeName, kSignerCertificateParameter, signer, nullptr,
                                                       nullptr, err_.text, err_.size());
  }

  // These test certificates are looked up with CliCa's subject as the issuer half of the key.
  std::int32_t GiveSigner(const CliCertificate& certificate) {
    return GiveSigner(CliCa().subject, certificate.serial);
  }

  // The directory lies under the per-test dir_, so each test gets a fresh copy from the
  // constructor.
  const fs::path certificates_ = dir_.path() / "certificates";
  // A certificate whose validity period ended before the test runs. The constructor copies it in
  // as expired.cer.
  const IssuedCertificate expired_ = CertificateValidBetween(-30, -1);
};

TEST_F(CertificateStoreTest, SpecializedStorageKeepsTheValidCertificatesUntilASignerNeedsOne) {
  Configure(kSpecializedStorage, true, certificates_.string());
  Start();
  ASSERT_EQ(StartMessagePro(), 1) << err_.str();
  EXPECT_EQ(err_.str(), "");

  EXPECT_EQ(GiveSigner(Gost256Certificate()), 1) << err_.str();
  // A second request for the same signer also succeeds, so a certificate stays in the store after
  // it has been handed out once.
  EXPECT_EQ(GiveSigner(Gost256Certificate()), 1) << "given once, then found as given";
  EXPECT_EQ(GiveSigner(RsaCertificate()), 1) << err_.str();
  // Gost512 was never copied into the directory, so it cannot be found.
  EXPECT_EQ(GiveSigner(Gost512Certificate()), 0) << "not in the directory";
  EXPECT_EQ(err_.str(), "Certificate not found in storage!");
  // With validation on, the expired certificate was dropped at load time rather than at lookup.
  EXPECT_EQ(GiveSigner(CliCa().subject, expired_.serial), 0) << "expired, so never kept";
  EXPECT_EQ(err_.str(), "Certificate not found in storage!");
  // No file of the directory led to a dialog, not even garbage.cer.
  EXPECT_TRUE(dialogs_.Shown().empty());
}

TEST_F(CertificateStoreTest, WithoutValidationExpiredCertificatesAreKeptToo) {
  // Same directory, but cert_storage_validation=0.
  Configure(kSpecializedStorage, false, certificates_.string());
  Start();
  ASSERT_EQ(StartMessagePro(), 1) << err_.str();
  EXPECT_EQ(GiveSigner(CliCa().subject, expired_.serial), 1) << err_.str();
}

TEST_F(CertificateStoreTest, SignerRecordsThatNameNoCertificateAreRefused) {
  Configure(kSpecializedStorage, true, certificates_.string());
  Start();
  ASSERT_EQ(StartMessagePro(), 1) << err_.str();
  // An empty serial or an empty issuer leaves no key to look up, so the call fails with the key
  // error before any lookup happens.
  EXPECT_EQ(GiveSigner(CliCa().subject, ""), 0);
  EXPECT_EQ(err_.str(), "Can't build key!");
  EXPECT_EQ(GiveSigner("", Gost256Certificate().serial), 0);
  EXPECT_EQ(err_.str(), "Can't build key!");
  // A null record gets its own message, separate from the key error.
  EXPECT_EQ(GiveSignerRecord(nullptr), 0);
  EXPECT_EQ(err_.str(), "Wrong sender information was set");
}

TEST_F(CertificateStoreTest, DirectLoadingHasNoSignersToGive) {
  Configure(kDirectLoading, true, certificates_.string());
  Start();
  ASSERT_EQ(StartMessagePro(), 1) << err_.str();
  // In direct loading with validation on, both garbage.cer and the expired certificate are skipped
  // without asking the user.
  EXPECT_TRUE(dialogs_.Shown().empty()) << "files that are no valid certificates are passed over";
  EXPECT_EQ(GiveSigner(Gost256Certificate()), 0);
  // The signer parameter works only with specialized storage. The refusal comes from the storage
  // type, not from the certificate.
  EXPECT_EQ(err_.str(), "StorageType is not SpecializedStorage! This operation only for SpecializedStorage.");
}

TEST_F(CertificateStoreTest, DirectLoadingWithoutValidationShowsTheFilesMessageProCannotRead) {
  Configure(kDirectLoading, false, certificates_.string());
  Start();
  // A single "ok" answer is queued, because exactly one message box is expected.
  dialogs_.Queue({"ok"});
  ASSERT_EQ(StartMessagePro(), 1) << err_.str();
  const auto shown = dialogs_.Shown();
  // There is only one box. It names garbage.cer, so the expired certificate loads without
  // complaint when validation is off.
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].size(), 7u);
  EXPECT_EQ(shown[0][0], "message-box");
  EXPECT_EQ(shown[0][1], "Loading file \"" + (certificates_ / "garbage.cer").string() + "\"");
  EXPECT_EQ(shown[0][2], "Error with code 166 occur: \"Error reading the certificate\". Try once more?");
  EXPECT_EQ(shown[0][3], "ok");
  EXPECT_EQ(shown[0][4], "error");
}

TEST_F(CertificateStoreTest, ACertificatesDirectoryThatCannotBeListedFailsTheStart) {
  const std::string missing = dir_.File("no-such-directory");
  // Stop ends each pass, so that the next Start loads the settings written for the other approach.
  for (const int approach : {kDirectLoading, kSpecializedStorage}) {
    Configure(approach, true, missing);
    Start();
    EXPECT_EQ(StartMessagePro(), 0);
    EXPECT_EQ(err_.str(), "Error occurred while processing directory \"" + missing + " \"") << approach;
    Stop();
  }
}

TEST_F(CertificateStoreTest, AReloadThatCannotListTheDirectoryKeepsTheStoreItHad) {
  Configure(kSpecializedStorage, true, certificates_.string());
  Start();
  ASSERT_EQ(StartMessagePro(), 1) << err_.str();
  const fs::path aside = dir_.path() / "aside";
  // The directory is moved aside and a plain file is put at its path. The reload then cannot list
  // it, while the store loaded at start is still in memory.
  fs::rename(certificates_, aside);
  testsupport::WriteBytes(certificates_.string(), "a file where the directory was");

  EXPECT_EQ(Reload(), 0);
  EXPECT_EQ(err_.str(), "Error occurred while processing directory \"" + certificates_.string() + " \"");
  // RSA is still found after the failed reload, so the earlier store was kept.
  EXPECT_EQ(GiveSigner(RsaCertificate()), 1) << err_.str();

  // A directory that lists again replaces the store with what it holds now.
  fs::remove(certificates_);
  // The directory comes back holding only the Gost512 certificate.
  fs::create_directory(certificates_);
  fs::copy_file(Gost512Certificate().file, certificates_ / "gost512.cer");
  EXPECT_EQ(Reload(), 1) << err_.str();
  EXPECT_EQ(GiveSigner(Gost512Certificate()), 1) << err_.str();
  // Gost256 is gone after the reload, so the reload replaced the store instead of adding to it.
  EXPECT_EQ(GiveSigner(Gost256Certificate()), 0);
  EXPECT_EQ(err_.str(), "Certificate not found in storage!");
}

// The CA and revocation list directories of the settings.
class TrustDirectoryTest : public CertificateStoreTest {
 protected:
  // Adds a CA directory with CliCa's certificate, and a revocation list directory with a CRL
  // issued with CliCa's certificate and key.
  TrustDirectoryTest() {
    fs::create_directory(cas_);
    fs::copy_file(CliCa().file, cas_ / "ca.cer");
    fs::create_directory(crls_);
    testpki::IssueCrl({CliCa().file, CliCa().key}, crls_, {});
  }

  const fs::path cas_ = dir_.path() / "cas";
  const fs::path crls_ = dir_.path() / "crls";
};

TEST_F(TrustDirectoryTest, DirectoriesAreGivenToMessageProOncePerInitialization) {
  Configure(kSpecializedStorage, true, certificates_.string(), cas_.string(), crls_.string());
  Start();
  ASSERT_EQ(StartMessagePro(), 1) << err_.str();
  // Both trust directories are removed after the first start. The second start still returns 1,
  // because they are given to the provider only once.
  fs::remove_all(cas_);
  fs::remove_all(crls_);
  EXPECT_EQ(StartMessagePro(), 1) << "given already: " << err_.str();

  // A reload does read them again. The CA directory is checked first, so its error is reported
  // while the CRL directory is still missing.
  EXPECT_EQ(Reload(), 0);
  EXPECT_EQ(err_.str(), "Error reading the CA certificate");
  // An empty CA directory passes the CA step, so the next failure reported is the one for the
  // revocation list directory.
  fs::create_directory(cas_);
  EXPECT_EQ(Reload(), 0);
  EXPECT_EQ(err_.str(), "Error reading the certificate revocation list");
}

// One parameter set. name becomes the test-name suffix, caMissing picks which of the two trust
// directories points nowhere, and message is the expected error in the given language.
struct MissingTrustDirectory {
  const char* name;
  bool caMissing;
  Language language;
  std::string message;
};

class MissingTrustDirectoryTest : public TrustDirectoryTest,
                                  public testing::WithParamInterface<MissingTrustDirectory> {};

TEST_P(MissingTrustDirectoryTest, TheStartFailsWithTheStatusText) {
  const MissingTrustDirectory& missing = GetParam();
  const std::string nowhere = dir_.File("nowhere");
  // The certificates path is empty. One trust directory is real and the other names a path that
  // does not exist.
  Configure(kSpecializedStorage, true, "", missing.caMissing ? nowhere : cas_.string(),
             missing.caMissing ? crls_.string() : nowhere);
  // The provider starts in the case's language. The Russian expectations are converted with Cp1251
  // before comparing.
  Start(missing.language);
  EXPECT_EQ(StartMessagePro(), 0);
  EXPECT_EQ(err_.str(), missing.message);
}

// The lambda makes each case's name field its test name, for example
// Directory/MissingTrustDirectoryTest.CasRussian.
INSTANTIATE_TEST_SUITE_P(
    Directory, MissingTrustDirectoryTest,
    testing::Values(MissingTrustDirectory{"CasEnglish", true, kEnglish, "Error reading the CA certificate"},
                    MissingTrustDirectory{"CasRussian", true, kRussian, Cp1251("Ошибка при чтении сертификата УЦ")},
                    MissingTrustDirectory{"CrlsEnglish", false, kEnglish,
                                          "Error reading the certificate revocation list"},
                    MissingTrustDirectory{"CrlsRussian", false, kRussian,
                                          Cp1251("Ошибка при чтении списка отозванных сертификатов")}),
    [](const testing::TestParamInfo<MissingTrustDirectory>& info) { return info.param.name; });

}  // namespace
}  // namespace bridgetest
