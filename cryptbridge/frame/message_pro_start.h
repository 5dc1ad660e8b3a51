// Preparing Message-PRO before a message context is made or a certificate
// operation runs: prompts, the start itself, formats, the certificates, CA and
// CRL directories, algorithms and, with a key carrier, its private keys.
#pragma once

#include "winsupport/error_buffer.h"

namespace cryptbridge {

// One counted Message-PRO start; every argument but err may be null. False
// with the reason in err; a start that failed half-way is not counted.
bool StartMessagePro(const char* psePath, const char* psePassword, const char* keyFile, const char* keyPassword,
                     const winsupport::ErrorBuffer& err);

// A start of Message-PRO for one certificate operation, when none is counted
// yet; ended again when the operation is done.
class OperationStart {
 public:
  // False with the status text in err when the start fails.
  bool Begin(const winsupport::ErrorBuffer& err);
  ~OperationStart();

 private:
  bool started_ = false;
};

}  // namespace cryptbridge
