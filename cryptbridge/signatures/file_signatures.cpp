// The file signature checks. Both change the certificates Message-PRO knows
// and the process-wide certificate verify flags; the flags in force before
// are put back when they end, so that later checks keep the chain checks
// their caller chose.
#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/certificates/certificate_store.h"
#include "cryptbridge/certificates/provider_memory.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/message_pro_start.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"
#include "cryptbridge/signatures/signature_api.h"
#include "cryptbridge/signatures/signature_results.h"
#include "cryptbridge/signatures/signed_file.h"
#include "cryptbridge/signatures/signed_message.h"
#include "cryptbridge/signatures/verify_flags.h"
#include "winsupport/path_helpers.h"

using namespace cryptbridge;
using winsupport::ErrorBuffer;

namespace {

// A null C string becomes empty instead of being passed to the std::string constructor.
std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// What a file check holds until it ends; members are put back in reverse order.
struct FileCheckScope {
  // Members are destroyed in reverse: message and bytes go first, then the checking context, then
  // the flags and the input format are put back.
  InputFormatRestorer inputFormat;
  VerifyFlagsKeeper verifyFlags;
  SignContextPtr checking;
  // The file's contents, kept for as long as the message found in them.
  std::string bytes;
  SignedMessage message;
  int count = 0;  // signatures examined
};

// Message-PRO started for the check, knowing no certificates yet; the flags
// in force now are the ones the check puts back.
bool BeginFileCheck(FileCheckScope& scope, const ErrorBuffer& error) {
  // Certificates from an earlier check are dropped before Message-PRO starts, so only those this
  // check supplies are known.
  MessagePro().ClearCertificates();
  if (!StartMessagePro(nullptr, nullptr, nullptr, nullptr, error)) return false;
  // Keep runs after the start, so it records the flags in force once Message-PRO is running.
  scope.verifyFlags.Keep();
  scope.checking.reset(MessagePro().GetSignCTX(nullptr));
  if (scope.checking) return true;
  WriteMessage(error, kMsgSignatureVerificationContextNotCreated);
  return false;
}

bool GiveCertificateFile(const char* certificateFile, const ErrorBuffer& error) {
  const std::shared_ptr<CertificateStore> store = TheCertificateStore();
  // Loads the single certificate file into the store with the provider's storage-validation
  // setting; on failure the store's own last error is passed on.
  if (store->LoadDirectly(TextOrEmpty(certificateFile), Provider().settings.storageValidation)) {
    return true;
  }
  error.Write(store->LastError());
  return false;
}

// Reads the file, finds its signed message and checks its signatures. The
// verdict when there is nothing to look at; nothing when scope.count
// signatures wait for a verdict.
std::optional<std::int32_t> CheckFile(const std::string& path, std::uint32_t noContextMessage, FileCheckScope& scope,
                                      const ErrorBuffer& error) {
  std::optional<std::string> bytes = ReadSignedFile(path, error);
  // A read failure returns kFileNotVerified with ReadSignedFile's reason, while the recognition
  // failures below return kFileNotUsable.
  if (!bytes) return kFileNotVerified;
  scope.bytes = std::move(*bytes);
  // FindSignedMessage takes a 32-bit length, so the size is clamped at UINT32_MAX instead of
  // wrapping.
  const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(scope.bytes.size(), UINT32_MAX));
  switch (FindSignedMessage(scope.bytes.data(), length, nullptr, scope.message)) {
    case Recognition::kSigned:
      break;
    case Recognition::kRefused:
      WriteMessage(error, kMsgWrongInputFormat);
      return kFileNotUsable;
    case Recognition::kNoSignature:
      WriteMessage(error, kMsgInputNotSigned);
      return kFileNotUsable;
    case Recognition::kNoMessageContext:
      // Only the directory check's text names the file; the other ignores the argument.
      WriteMessage(error, noContextMessage, path.c_str());
      return kFileNotUsable;
  }
  const MessageProEntries& mp = MessagePro();
  const SignedParts& parts = scope.message.parts;
  // The file's signature is checked against its data part, and no content is requested.
  const int status = mp.CheckBufferSignEx(scope.checking.get(), parts.signature.data(),
                                          static_cast<int>(parts.signature.size()), nullptr, nullptr, 0,
                                          parts.data.data(), static_cast<int>(parts.data.size()));
  scope.count = mp.GetSignatureCount(scope.checking.get());
  // A positive count leaves the verdict to the status of each signature, and nullopt tells the
  // caller to go on.
  if (scope.count > 0) return std::nullopt;
  if (status == 0) {
    WriteMessage(error, kMsgInputNotSigned);
    return kFileNotUsable;
  }
  WriteMessageProStatus(error, status);
  return kFileNotVerified;
}

void ReportSignerNotVerified(const SignatureNames& signer, int found, int count, const std::string& diagnostics,
                             const ErrorBuffer& error) {
  // The provider setting decides whether the texts name the signer by serial number or by subject.
  const bool bySerial = Provider().settings.useSerialNumber != 0;
  const char* name = bySerial ? signer.serial.c_str() : signer.subject.c_str();
  const char* issuer = signer.issuer.c_str();
  // found tells the cases apart: one failing signature of the expected signer, several of them, or
  // none of that signer at all.
  if (found == 1) {
    WriteMessage(error, bySerial ? kMsgSignatureBySerialFound : kMsgSignatureByNameFound, name, issuer,
                 diagnostics.c_str());
  } else if (found > 1) {
    WriteMessage(error, bySerial ? kMsgSignaturesBySerialNotVerified : kMsgSignaturesByNameNotVerified, count, name,
                 issuer, diagnostics.c_str());
  } else {
    WriteMessage(error, bySerial ? kMsgSignatureBySerialNotFound : kMsgSignatureByNameNotFound, name, issuer);
  }
}

std::int32_t VerifyForSigner(const std::string& path, const char* certificateFile, const SignerInfo* signer,
                             const ErrorBuffer& error) {
  FileCheckScope scope;
  // BeginFileCheck has to run before the certificate file is loaded, because it clears the
  // certificates Message-PRO knows.
  if (!BeginFileCheck(scope, error) || !GiveCertificateFile(certificateFile, error)) return kFileNotVerified;
  if (signer == nullptr) {
    WriteMessage(error, kMsgWrongSenderInformation);
    return kFileNotVerified;
  }
  if (std::optional<std::int32_t> verdict = CheckFile(path, kMsgSignedMessageContextNotMade, scope, error)) {
    return *verdict;
  }
  const SignatureNames expected = NamesOf(*signer);
  int found = 0;
  std::string diagnostics;
  for (int index = 0; index < scope.count; ++index) {
    // Signatures of other signers are passed over, and the first matching one with status 0 gives
    // kFileVerified.
    if (!IsExpectedSigner(ReadSignatureNames(scope.checking.get(), scope.message.context.get(), index), expected)) {
      continue;
    }
    ++found;
    const int status = MessagePro().GetSignatureStatus(scope.checking.get(), index);
    if (status == 0) return kFileVerified;
    // Only the diagnostics of the last failing match reach the report.
    diagnostics = Diagnostics(status);
  }
  ReportSignerNotVerified(expected, found, scope.count, diagnostics, error);
  return kFileNotVerified;
}

bool HandOutSigner(const SignatureNames& names, char** serial, char** subject, char** issuer,
                   const ErrorBuffer& error) {
  // Pairs each caller slot with the name it receives; a null slot is skipped, so callers ask only
  // for the names they want.
  const std::pair<char**, const std::string*> outputs[] = {
      {serial, &names.serial}, {subject, &names.subject}, {issuer, &names.issuer}};
  for (const auto& [slot, text] : outputs) {
    // A failed allocation ends the loop at that slot and fails the whole check, even when earlier
    // slots were already filled.
    if (slot != nullptr && !PutCallerText(slot, *text)) {
      WriteMessage(error, kMsgMemoryAllocation);
      return false;
    }
  }
  return true;
}

std::int32_t VerifyFromDirectory(const std::string& path, const char* certificatePath, std::int32_t verifyMode,
                                 char** serial, char** subject, char** issuer, const ErrorBuffer& error) {
  FileCheckScope scope;
  // The mode is set through the public entry point after Keep, so the old flags come back when the
  // scope ends; a return of 0 means failure, with its text already in err.
  if (!BeginFileCheck(scope, error) || CPAPI_SetCertificateVerifyMode(verifyMode, error.text, error.length) == 0) {
    return kFileNotVerified;
  }
  const std::string certificates = TextOrEmpty(certificatePath);
  // The path goes through DirectoryOf, and the certificates there are added; a nonzero status ends
  // the check with that status's text.
  const int added = MessagePro().AddCertificates(winsupport::DirectoryOf(certificates).c_str());
  if (added != 0) {
    WriteMessageProStatus(error, added);
    return kFileNotVerified;
  }
  if (std::optional<std::int32_t> verdict = CheckFile(path, kMsgSignedFileContextNotMade, scope, error)) {
    return *verdict;
  }
  std::string diagnostics;
  // Any signer will do here: the first signature with status 0 decides, and its names are handed
  // out.
  for (int index = 0; index < scope.count; ++index) {
    const int status = MessagePro().GetSignatureStatus(scope.checking.get(), index);
    if (status == 0) {
      const SignatureNames names = ReadSignatureNames(scope.checking.get(), scope.message.context.get(), index);
      return HandOutSigner(names, serial, subject, issuer, error) ? kFileVerified : kFileNotVerified;
    }
    diagnostics = Diagnostics(status);
  }
  // When no signature verified, one signature gets a text with its diagnostics, and several get a
  // text that adds their count; both use the last diagnostics.
  if (scope.count == 1) {
    WriteMessage(error, kMsgSignatureByDirectoryFound, certificates.c_str(), diagnostics.c_str());
  } else {
    WriteMessage(error, kMsgSignaturesByDirectoryNotVerified, scope.count, certificates.c_str(), diagnostics.c_str());
  }
  return kFileNotVerified;
}

}  // namespace

extern "C" {

std::int32_t CPAPI_VerifyFileSignature(const char* signedFile, const char* certificateFile, const SignerInfo* signer,
                                       char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  // GuardVendorCall receives the error buffer and kFileNotVerified along with the check of a named
  // signer against one certificate file.
  return GuardVendorCall(error, kFileNotVerified, [&] { return VerifyForSigner(TextOrEmpty(signedFile), certificateFile, signer, error); });
}

std::int32_t CPAPI_VerifyFileSignatureEx(const char* signedFile, const char* certificatePath, std::int32_t verifyMode,
                                         char** serial, char** subject, char** issuer, char* err,
                                         std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  // Checks against a certificate directory under the given verify mode and hands out the names of
  // the signer that verified, with kFileNotVerified as the fallback passed to GuardVendorCall.
  return GuardVendorCall(error, kFileNotVerified, [&] {
    return VerifyFromDirectory(TextOrEmpty(signedFile), certificatePath, verifyMode, serial, subject, issuer, error);
  });
}

}  // extern "C"
