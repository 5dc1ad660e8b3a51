/*
 * Loads CA certificates and CRLs into an SSL context from files and directories, through a
 * TrustLoader that holds the context, language and error buffer for every step. Each file becomes
 * a library object that a unique_ptr frees when its step ends, after it has been added to the
 * trusted or untrusted CA list or as a CRL. A file the library cannot read is skipped. Any other
 * failure writes its operation, step and message into the error buffer and stops the loading.
 */
#include "cryptbridge/channel/trust_material.h"

#include <functional>

#include "cryptbridge/certificates/directory_files.h"
#include "cryptbridge/channel/sslpro_failure.h"
#include "cryptbridge/channel/sslpro_handles.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/resources/message_ids.h"

namespace cryptbridge {
namespace {

using winsupport::ErrorBuffer;

enum class CaList { kTrusted, kUntrusted };

class TrustLoader {
 public:
  TrustLoader(SPRO_SSL_CTX* context, winsupport::Language language, const ErrorBuffer& err)
      : context_(context), language_(language), err_(err), ssl_(SslPro()) {}

  bool AddCaFile(const std::string& file, CaList list) const {
    static constexpr char kOperation[] = "AddCACertFromFileToContext";
    const SslProCertificate certificate(ssl_.SPRO_CertNew(nullptr));
    // A failed creation passes a provider message as fallback text, for the case where the library
    // has no error pending.
    if (!certificate) return Failed(kOperation, 5258, kMsgCaCertificateContextNotCreated);
    if (ssl_.SPRO_CertSetPath(certificate.get(), file.c_str()) == 0) return Failed(kOperation, 5278);
    if (ssl_.SPRO_CertRead(certificate.get()) == 0) return Skipped();
    const int added = list == CaList::kTrusted ? ssl_.SPRO_SslCtxAddTrustedCA(context_, certificate.get())
                                               : ssl_.SPRO_SslCtxAddUntrustedCA(context_, certificate.get());
    // Yields true when the CA was added; otherwise Failed writes the step and yields false.
    return added != 0 || Failed(kOperation, 5300);
  }

  bool AddCrlFile(const std::string& file) const {
    static constexpr char kOperation[] = "AddCRLFromFileToContext";
    const SslProCrl crl(ssl_.SPRO_CRLNew(nullptr));
    if (!crl) return Failed(kOperation, 5618, kMsgCrlContextNotCreated);
    if (ssl_.SPRO_CRLSetPath(crl.get(), file.c_str()) == 0) return Failed(kOperation, 5638);
    if (ssl_.SPRO_CRLRead(crl.get()) == 0) return Skipped();
    return ssl_.SPRO_SslCtxAddCRL(context_, crl.get()) != 0 || Failed(kOperation, 5655);
  }

  // Every file of the directory, in listing order, until one fails. A
  // listing that breaks off is a failure of its own.
  bool AddDirectory(const std::string& path, const std::function<bool(const std::string&)>& addFile,
                    const char* operation, int step, std::uint32_t listingMessage) const {
    const std::string directory = WithClosingSeparator(path);
    const auto files = ListDirectoryFiles(directory);
    // An empty listing succeeds with nothing added.
    if (files) {
      for (const std::string& file : *files) {
        if (!addFile(file)) return false;
      }
      return true;
    }
    // The message names the directory and goes to the failure writer under the caller's directory
    // operation and step.
    const std::string listingFailed = ProviderMessage(language_, listingMessage, directory.c_str());
    WriteSslProFailure(err_, operation, step, listingFailed.c_str());
    return false;
  }

 private:
  bool Failed(const char* operation, int step) const {
    WriteSslProFailure(err_, operation, step);
    return false;
  }
  bool Failed(const char* operation, int step, std::uint32_t fallbackId) const {
    WriteSslProFailureIn(err_, language_, operation, step, fallbackId);
    return false;
  }

  // A file that is not what the list holds is left out; its failure stays unreported.
  bool Skipped() const {
    // Clearing the library's pending error keeps the skipped file's error out of a later failure
    // report, which would otherwise pick it up.
    ssl_.SPRO_ClearError();
    return true;
  }

  SPRO_SSL_CTX* context_;
  winsupport::Language language_;
  const ErrorBuffer& err_;
  const SslProEntries& ssl_;
};

}  // namespace

bool AddTrustMaterial(SPRO_SSL_CTX* context, const ChannelParameters& p, winsupport::Language language,
                      const ErrorBuffer& err) {
  const TrustLoader loader(context, language, err);
  // Builds the per-file adder for one CA list; loader lives until this function returns, which is
  // longer than any use of these lambdas.
  const auto caFiles = [&loader](CaList list) {
    return [&loader, list](const std::string& file) { return loader.AddCaFile(file, list); };
  };
  const auto crlFile = [&loader](const std::string& file) { return loader.AddCrlFile(file); };
  constexpr char kCaDirectoryOperation[] = "AddCACertsFromDirToContext";
  constexpr int kCaDirectoryStep = 5591;
  if (!p.trustedCaDirectory.empty() &&
      !loader.AddDirectory(p.trustedCaDirectory, caFiles(CaList::kTrusted), kCaDirectoryOperation, kCaDirectoryStep,
                           kMsgCaCertificatesNotAdded)) {
    return false;
  }
  if (!p.untrustedCaDirectory.empty() &&
      !loader.AddDirectory(p.untrustedCaDirectory, caFiles(CaList::kUntrusted), kCaDirectoryOperation,
                           kCaDirectoryStep, kMsgCaCertificatesNotAdded)) {
    return false;
  }
  if (!p.trustedCaFile.empty() && !loader.AddCaFile(p.trustedCaFile, CaList::kTrusted)) return false;
  if (!p.untrustedCaFile.empty() && !loader.AddCaFile(p.untrustedCaFile, CaList::kUntrusted)) return false;
  if (!p.crlDirectory.empty() &&
      !loader.AddDirectory(p.crlDirectory, crlFile, "AddCRLsFromDirToContext", 5808, kMsgCrlsNotAdded)) {
    return false;
  }
  // An absent CRL file counts as success, so a parameter set with nothing named loads nothing and
  // returns true.
  return p.crlFile.empty() || loader.AddCrlFile(p.crlFile);
}

}  // namespace cryptbridge
