/*
 * Keep stores the process-wide verify flags only when reading them succeeds. Only then does the
 * destructor write them back, quietly if the library has gone missing.
 */
#include "cryptbridge/signatures/verify_flags.h"

#include "cryptbridge/signatures/vendor_handles.h"

namespace cryptbridge {

int VerifyFlagsKeeper::Keep() {
  int flags = 0;
  const int status = MessagePro().GetCertificateVerifyFlags(&flags);
  if (status == 0) kept_ = flags;
  return status;
}

VerifyFlagsKeeper::~VerifyFlagsKeeper() {
  if (kept_) ReleaseQuietly([this] { MessagePro().SetCertificateVerifyFlags(*kept_); });
}

}  // namespace cryptbridge
