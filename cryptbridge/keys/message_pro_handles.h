// Message-PRO objects that the key operations hold, each released with its
// own function when its owner goes.
#pragma once

#include <memory>

#include "cryptbridge/frame/vendor_libraries.h"

namespace cryptbridge {

struct SignContextRelease {
  void operator()(void* context) const { MessagePro().FreeSignCTX(context); }
};
using SignContext = std::unique_ptr<void, SignContextRelease>;

struct RequestInfoRelease {
  void operator()(MP_REQUEST_INFO* info) const { MessagePro().FreeRequestInfo(info); }
};
using RequestInfo = std::unique_ptr<MP_REQUEST_INFO, RequestInfoRelease>;

struct RequestContextRelease {
  void operator()(void* context) const { MessagePro().MP_FreeRequestContext(context); }
};
using RequestContext = std::unique_ptr<void, RequestContextRelease>;

// A text or block the library handed out.
struct LibraryBufferRelease {
  void operator()(void* buffer) const { MessagePro().FreeBuffer(buffer); }
};
using LibraryBuffer = std::unique_ptr<void, LibraryBufferRelease>;

}  // namespace cryptbridge
