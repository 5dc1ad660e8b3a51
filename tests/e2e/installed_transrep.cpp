/*
 * Installs a copy of transrep and its libraries in a temporary folder of its own, then sets up the
 * crypto dispatcher there in one of two ways: a settings file that points at the fake provider, or
 * the vendor libraries plus settings written by the demo script. SignedRun builds on that folder,
 * running the installed copy with extra sections that select the same crypto type the dispatcher
 * registers.
 */
#include "installed_transrep.h"

#include <gtest/gtest.h>

#include "child_process.h"
#include "pg_test_env.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

// copy_file with default options throws filesystem_error when a source is missing or the target
// already exists, so a folder is filled once.
void CopyBeside(const fs::path& from, const fs::path& to, std::initializer_list<const char*> files) {
  for (const char* file : files) fs::copy_file(from / file, to / file);
}

}  // namespace

InstalledTransrep::InstalledTransrep(Provider provider) {
  CopyBeside(fs::path(TRANSREP_BINARY).parent_path(), dir_.path(),
             {"transrep", "libevtrace.so", "libpwvault.so", "CipherHub.dll"});
  if (provider == Provider::kFake) {
    testsupport::WriteBytes(dir_.File("tavocrypto.ini"), std::string("[CryptoProviders]\nSignalCom=1\n\n[SignalCom]\nModule=") +
                                                              FAKE_PROVIDER_DIR + "/fake_provider.dll\n");
    return;
  }
  // The vendor libraries are loaded from the program's folder.
  CopyBeside(CRYPTBRIDGE_DIR, dir_.path(), {"cryptbridge.dll", "mespro.dll", "sslpro.dll"});
  const testsupport::ChildResult settings = testsupport::RunChild(
      DEMO_CRYPTO_SETTINGS, {testsupport::LoadPgTestEnv().certsDir, dir_.File("crypto"), dir_.path().string()});
  EXPECT_EQ(settings.exitCode, 0) << "demo-crypto-settings failed";
}

SignedRun::SignedRun(const InstalledTransrep& installed, const std::string& generalLines) {
  binary = installed.Binary();
  general = generalLines;
  moreSections = "[SignSettings]\nCryptoType=SIGNALCOM\n[FileSignSettings]\nCryptoType=SIGNALCOM\n";
}

}  // namespace e2e
