/*
 * Turns a request file into a signed message. SignRequestFile signs into the request file name
 * plus ".der" through SignInto, which first needs a sign context. SignInto calls
 * SignWithCertificate, which switches certificate inclusion on only around its own SignFile call.
 * The DER file then either is renamed over the request file or is read, deleted and written over
 * the request file as PEM.
 */
#include "cryptbridge/keys/signed_request.h"

#include <cstdio>
#include <optional>

#include "compat/atomic_file.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/keys/base64_text.h"
#include "cryptbridge/keys/message_pro_handles.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/path_helpers.h"

namespace cryptbridge {
namespace {

constexpr std::int32_t kKeepDer = 1;

// Signs with the signer certificate included; signatures made afterwards
// leave it out again, as every start of Message-PRO has them do.
int SignWithCertificate(void* context, const CertRequestOrder& request, const std::string& signedFile) {
  const MessageProEntries& mp = MessagePro();
  // An empty signerCertificate is passed as null rather than as an empty string.
  const char* signer = request.signerCertificate.empty() ? nullptr : request.signerCertificate.c_str();
  int status = mp.AddSigner(context, 0, signer, request.signerArgument);
  if (status == 0) status = mp.SetSignEncapsulatedContentType(context, nullptr);
  if (status == 0) status = mp.InsertCertificateToSign(1);
  // Setup stops at the first nonzero status. Inclusion is switched back off only once SignFile was
  // reached, whatever it returned, and the status of switching it off is ignored.
  if (status != 0) return status;
  status = mp.SignFile(context, request.requestFile.c_str(), signedFile.c_str());
  mp.InsertCertificateToSign(0);
  return status;
}

bool SignInto(const CertRequestOrder& request, const std::string& signedFile, winsupport::Language language,
              const winsupport::ErrorBuffer& err) {
  // A failed context gets a message of its own, since there is no Message-PRO status to report.
  const SignContext context(MessagePro().GetSignCTX(nullptr));
  if (!context) {
    WriteMessageIn(err, language, kMsgSignContextNotCreated);
    return false;
  }
  const int status = SignWithCertificate(context.get(), request, signedFile);
  // The status text is written even on success, matching Passed in the request template.
  WriteMessageProStatusIn(err, language, status);
  return status == 0;
}

bool WriteAsPem(const std::string& requestFile, const std::string& signedFile, winsupport::Language language,
                const winsupport::ErrorBuffer& err) {
  const std::optional<std::string> message = winsupport::ReadWholeFile(signedFile);
  if (!message) {
    WriteMessageIn(err, language, kMsgFileNotRead, signedFile.c_str());
    return false;
  }
  // The DER file is deleted as soon as its bytes are in memory, before the PEM is written, and the
  // result of the deletion is not checked.
  std::remove(winsupport::FileSystemName(signedFile).c_str());
  const std::string pem = "-----BEGIN PKCS7-----\n" + EncodeBase64Lines(*message) + "-----END PKCS7-----\n";
  if (!compat::ReplaceFileContents(winsupport::FileSystemName(requestFile), pem)) {
    WriteMessageIn(err, language, kMsgDataNotWritten, requestFile.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool SignRequestFile(const CertRequestOrder& request, winsupport::Language language,
                     const winsupport::ErrorBuffer& err) {
  const std::string signedFile = request.requestFile + ".der";
  if (!SignInto(request, signedFile, language, err)) return false;
  // With flags bit 0 clear the output is PEM; with it set, the DER file is renamed to the request
  // file's name.
  if ((request.flags & kKeepDer) == 0) return WriteAsPem(request.requestFile, signedFile, language, err);
  if (std::rename(winsupport::FileSystemName(signedFile).c_str(),
                  winsupport::FileSystemName(request.requestFile).c_str()) == 0) {
    return true;
  }
  WriteMessageIn(err, language, kMsgDataNotWritten, request.requestFile.c_str());
  return false;
}

}  // namespace cryptbridge
