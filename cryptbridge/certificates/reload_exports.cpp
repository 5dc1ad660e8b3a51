// Reloading the CA and CRL directories and the certificate store.
#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/certificates/certificate_store.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "winsupport/text_helpers.h"

using namespace cryptbridge;

namespace {

// Replaces what Message-PRO holds from one directory of the settings.
bool ReloadDirectory(const std::string& directory, int (*clear)(), int (*add)(const char*),
                     const winsupport::ErrorBuffer& error) {
  // A blank directory setting counts as success and leaves what Message-PRO already holds from
  // that directory untouched.
  if (winsupport::IsBlank(directory)) return true;
  // The old list is dropped before the directory is read again, so the add starts from an empty
  // list.
  clear();
  const int status = add(directory.c_str());
  WriteMessageProStatus(error, status);
  return status == 0;
}

}  // namespace

extern "C" std::int32_t CPAPI_ReloadCertificates(void*, void*, void**, std::int32_t*, char* err, std::int32_t errLen) {
  const winsupport::ErrorBuffer error{err, errLen};
  return GuardVendorCall(error, 0, [&] {
    const MessageProEntries& mp = MessagePro();
    const ProviderSettings& settings = Provider().settings;
    // Certificates are cleared first, whatever the directory reloads then do.
    mp.ClearCertificates();
    // The CRL directory is reloaded only when the CA directory succeeded; either failure returns 0
    // with Message-PRO's status written to err.
    if (!ReloadDirectory(settings.caDirectory, mp.ClearCAs, mp.AddCAs, error) ||
        !ReloadDirectory(settings.crlDirectory, mp.ClearCRLs, mp.AddCRLs, error)) {
      return 0;
    }
    std::string errorText;
    // Returns 1 only when both directories and the store reloaded; the store's own failure text
    // goes to err.
    if (ReloadCertificateStore(errorText)) return 1;
    error.Write(errorText);
    return 0;
  });
}
