// Message-PRO objects owned for the length of one operation. Releasing them
// never throws: when the library went missing there is nothing to release.
#pragma once

#include <memory>

#include "cryptbridge/frame/vendor_libraries.h"

namespace cryptbridge {

struct SignContextRelease {
  void operator()(void* context) const;
};
struct MessageContextRelease {
  void operator()(void* context) const;
};
struct VendorBlockRelease {
  void operator()(void* block) const;
};

using SignContextPtr = std::unique_ptr<void, SignContextRelease>;        // GetSignCTX's
using MessageContextPtr = std::unique_ptr<void, MessageContextRelease>;  // GetPKCS7TypeBufferEx's
using VendorBlockPtr = std::unique_ptr<void, VendorBlockRelease>;        // any block for FreeBuffer

// Runs a release or restore at the end of an operation; a library that is not
// there has nothing to release.
template <typename Release>
void ReleaseQuietly(Release&& release) noexcept {
  try {
    release();
  } catch (const VendorMissing&) {
  }
}

}  // namespace cryptbridge
