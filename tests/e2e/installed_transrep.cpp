#include "installed_transrep.h"

namespace e2e {

namespace fs = std::filesystem;

InstalledTransrep::InstalledTransrep() {
  fs::path built = fs::path(TRANSREP_BINARY).parent_path();
  for (const char* file : {"transrep", "libevtrace.so", "libpwvault.so", "CipherHub.dll"}) {
    fs::copy_file(built / file, dir_.path() / file);
  }
  testsupport::WriteBytes(dir_.File("tavocrypto.ini"), std::string("[CryptoProviders]\nSignalCom=1\n\n[SignalCom]\nModule=") +
                                                            FAKE_PROVIDER_DIR + "/fake_provider.dll\n");
}

SignedRun::SignedRun(const InstalledTransrep& installed, const std::string& generalLines) {
  binary = installed.Binary();
  general = generalLines;
  moreSections = "[SignSettings]\nCryptoType=SIGNALCOM\n[FileSignSettings]\nCryptoType=SIGNALCOM\n";
}

}  // namespace e2e
