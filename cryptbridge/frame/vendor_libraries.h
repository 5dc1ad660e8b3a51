// The two vendor libraries, "mespro.dll" (Message-PRO) and "sslpro.dll"
// (SSL-PRO), as the provider reaches them: loaded once by full path from the
// executable's folder and kept until the module itself is unloaded, every
// function bound by name into a process-wide table. A library that did not load, or a name it does not
// export, is bound to a substitute that throws VendorMissing; every operation
// that calls into the libraries catches it and reports the matching message.
#pragma once

#include "cryptbridge/frame/vendor_entries.h"
#include "winsupport/error_buffer.h"

namespace cryptbridge {

inline constexpr char kMessageProFile[] = "mespro.dll";
inline constexpr char kSslProFile[] = "sslpro.dll";

// What a substitute entry point throws.
struct VendorMissing {
  bool libraryMissing;  // else the library lacks the function
  const char* library;  // kMessageProFile or kSslProFile

  // "Library %s is not found." or "Function from library %s is not found."
  std::string Message() const;
};

#define CRYPTBRIDGE_ENTRY_FIELD(name) decltype(&::name) name;
struct MessageProEntries {
  CRYPTBRIDGE_MESSAGE_PRO_ENTRIES(CRYPTBRIDGE_ENTRY_FIELD)
};
struct SslProEntries {
  CRYPTBRIDGE_SSL_PRO_ENTRIES(CRYPTBRIDGE_ENTRY_FIELD)
};
#undef CRYPTBRIDGE_ENTRY_FIELD

// The bound entry points; before the first binding every one is a substitute
// that reports its library as missing.
const MessageProEntries& MessagePro();
const SslProEntries& SslPro();

// Binds Message-PRO, then SSL-PRO; a library is loaded on the first call only.
void BindVendorLibraries();

// Runs body; a VendorMissing it throws writes its message to err and yields failure.
template <typename Body, typename Result = decltype(std::declval<Body>()())>
Result GuardVendorCall(const winsupport::ErrorBuffer& err, Result failure, Body&& body) {
  try {
    return body();
  } catch (const VendorMissing& missing) {
    err.Write(missing.Message());
    return failure;
  }
}

}  // namespace cryptbridge
