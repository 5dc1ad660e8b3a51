// transrep with its crypto stack: a copy of the program installed in a folder of
// its own beside the real dispatcher, whose settings name a provider under the id
// of the SIGNALCOM crypto type. The fake provider signs by appending a keyed
// digest and knows nothing of the journal's CMS signatures, so every signature of
// the journal it checks is found invalid. The real provider, cryptbridge, checks
// them with the demo journal's CA and revocation list, as the demo does.
#pragma once

#include <filesystem>
#include <string>

#include "temp_dir.h"
#include "transrep_run.h"

namespace e2e {

// The program, its libraries and the dispatcher, with a dispatcher settings file.
class InstalledTransrep {
 public:
  enum class Provider { kFake, kCryptbridge };

  explicit InstalledTransrep(Provider provider = Provider::kFake);
  std::string Binary() const { return dir_.File("transrep"); }
  const std::filesystem::path& Dir() const { return dir_.path(); }

 private:
  testsupport::TempDir dir_;
};

// A run of the installed copy with the crypto type of the fake provider.
struct SignedRun : TransrepRun {
  SignedRun(const InstalledTransrep& installed, const std::string& generalLines);
};

}  // namespace e2e
