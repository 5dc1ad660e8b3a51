// Message-PRO's certificate verify flags are process-wide: an operation that
// changes them for itself puts back the flags that were in force before it,
// so that no later check of the process runs with checks it did not ask to drop.
#pragma once

#include <optional>

namespace cryptbridge {

class VerifyFlagsKeeper {
 public:
  VerifyFlagsKeeper() = default;
  ~VerifyFlagsKeeper();
  VerifyFlagsKeeper(const VerifyFlagsKeeper&) = delete;
  VerifyFlagsKeeper& operator=(const VerifyFlagsKeeper&) = delete;

  // Reads the flags in force and keeps them for the restore; the status of
  // GetCertificateVerifyFlags. Nothing is restored unless this succeeded.
  int Keep();

 private:
  std::optional<int> kept_;
};

}  // namespace cryptbridge
