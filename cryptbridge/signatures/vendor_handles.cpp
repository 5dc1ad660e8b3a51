/*
 * Deleters for the three Message-PRO handle kinds. Each passes its handle to the matching library
 * free call inside ReleaseQuietly, so a destructor never throws when the library is gone.
 */
#include "cryptbridge/signatures/vendor_handles.h"

namespace cryptbridge {

void SignContextRelease::operator()(void* context) const {
  ReleaseQuietly([&] { MessagePro().FreeSignCTX(context); });
}

void MessageContextRelease::operator()(void* context) const {
  ReleaseQuietly([&] { MessagePro().FreePKCS7CTX(context); });
}

void VendorBlockRelease::operator()(void* block) const {
  ReleaseQuietly([&] { MessagePro().FreeBuffer(block); });
}

}  // namespace cryptbridge
