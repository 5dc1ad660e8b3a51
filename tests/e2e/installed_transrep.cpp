#include "installed_transrep.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "child_process.h"
#include "pg_test_env.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

void CopyBuilt(const fs::path& dir, std::initializer_list<const char*> files) {
  const fs::path built = fs::path(TRANSREP_BINARY).parent_path();
  for (const char* file : files) fs::copy_file(built / file, dir / file);
}

}  // namespace

InstalledTransrep::InstalledTransrep(Provider provider) {
  CopyBuilt(dir_.path(), {"transrep", "libevtrace.so", "libpwvault.so", "CipherHub.dll"});
  if (provider == Provider::kFake) {
    testsupport::WriteBytes(dir_.File("tavocrypto.ini"), std::string("[CryptoProviders]\nSignalCom=1\n\n[SignalCom]\nModule=") +
                                                              FAKE_PROVIDER_DIR + "/fake_provider.dll\n");
    return;
  }
  CopyBuilt(dir_.path(), {"cryptbridge.dll", "mespro.dll", "sslpro.dll"});
  const testsupport::ChildResult settings = testsupport::RunChild(
      DEMO_CRYPTO_SETTINGS, {testsupport::LoadPgTestEnv().certsDir, dir_.path().string(), dir_.path().string()});
  if (settings.exitCode != 0) {
    ADD_FAILURE() << "demo-crypto-settings ended with " << settings.exitCode;
    throw std::runtime_error("no provider settings");
  }
}

SignedRun::SignedRun(const InstalledTransrep& installed, const std::string& generalLines) {
  binary = installed.Binary();
  general = generalLines;
  moreSections = "[SignSettings]\nCryptoType=SIGNALCOM\n[FileSignSettings]\nCryptoType=SIGNALCOM\n";
}

}  // namespace e2e
