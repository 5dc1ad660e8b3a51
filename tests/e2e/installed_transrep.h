// transrep with its crypto stack: a copy of the program installed in a folder of
// its own beside the real dispatcher. The dispatcher's settings name, under the id
// of the SIGNALCOM crypto type, either a fake provider or the real cryptbridge.
// The fake provider signs by appending a keyed digest and knows nothing of the
// journal's CMS signatures, so every signature of the journal it checks is found
// invalid. cryptbridge gets the demo's settings (scripts/demo-crypto-settings on
// the fixture's certificates): the demo CA, its CRL, the signers' certificates and
// the report signer's key carrier.
#pragma once

#include <filesystem>
#include <string>

#include "temp_dir.h"
#include "transrep_run.h"

namespace e2e {

enum class Provider { kFake, kCryptbridge };

// The program, its libraries and the dispatcher, with a dispatcher settings file.
class InstalledTransrep {
 public:
  explicit InstalledTransrep(Provider provider = Provider::kFake);
  std::string Binary() const { return dir_.File("transrep"); }
  const std::filesystem::path& Dir() const { return dir_.path(); }
  // With cryptbridge: the demo's trust material and the report signer's carrier.
  std::filesystem::path Pki() const { return dir_.path() / "crypto" / "pki"; }

 private:
  testsupport::TempDir dir_;
};

// A run of the installed copy with the crypto type of the installed provider.
struct SignedRun : TransrepRun {
  SignedRun(const InstalledTransrep& installed, const std::string& generalLines);
};

}  // namespace e2e
