// SSL-PRO objects and texts that a channel operation holds only for a while,
// released through the bound library whatever way the operation ends.
#pragma once

#include <memory>

#include "cryptbridge/frame/vendor_libraries.h"

namespace cryptbridge {

struct SslProCertRelease {
  void operator()(SPRO_CERT* certificate) const { SslPro().SPRO_CertFree(certificate); }
};
struct SslProCrlRelease {
  void operator()(SPRO_CRL* crl) const { SslPro().SPRO_CRLFree(crl); }
};
struct SslProTextRelease {
  void operator()(char* text) const { SslPro().SPRO_FreeString(text); }
};

using SslProCertificate = std::unique_ptr<SPRO_CERT, SslProCertRelease>;
using SslProCrl = std::unique_ptr<SPRO_CRL, SslProCrlRelease>;
using SslProText = std::unique_ptr<char, SslProTextRelease>;

}  // namespace cryptbridge
