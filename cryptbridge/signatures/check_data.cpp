// CPAPI_CheckData: checks the signature of a signed block, names its signer
// and hands out the signed data. Every step leaves a numbered trace point.
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/certificates/certificate_store.h"
#include "cryptbridge/certificates/provider_memory.h"
#include "cryptbridge/contexts/context_registry.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"
#include "cryptbridge/signatures/check_trace.h"
#include "cryptbridge/signatures/signature_records.h"
#include "cryptbridge/signatures/signature_results.h"
#include "cryptbridge/signatures/signed_message.h"
#include "cryptbridge/signatures/verify_flags.h"

using namespace cryptbridge;
using winsupport::ErrorBuffer;

namespace {

// The trace points, in the order of the check.
enum TracePoints : int {
  // Each step writes its own number into its trace line, so every line of output.log can be
  // matched to the step that wrote it.
  kTraceBegin = 4196,
  kTraceSignerUnreadable = 4221,
  kTraceLayoutSigner = 4230,  // issuer, subject and serial at this point and the next two
  // TraceSigner also uses the two numbers after this one, so this signer takes points 4239, 4240
  // and 4241, and the layout signer takes 4230 to 4232.
  kTraceVerifyModeSigner = 4239,
  kTraceFlags = 4244,
  kTraceNeedCheck = 4267,
  kTraceNoCheckingContext = 4271,
  kTraceFormatFailure = 4289,
  kTraceNoSignature = 4297,
  kTraceNoMessageContext = 4305,
  kTraceResult = 4343,
  kTraceCount = 4350,
  kTraceWrongResult = 4355,
  kTraceNoData = 4361,
  kTraceSignatureIssuer = 4374,
  kTraceSignatureSerial = 4380,
  kTraceSignatureSubject = 4386,
  kTraceFound = 4408,
  kTraceNotVerified = 4419,
  kTraceVerified = 4424,
  kTraceNoMemory = 4433,
  kTraceSuccess = 4444,
  kTraceOneFailed = 4452,
  kTraceSeveralFailed = 4457,
  kTraceNoneFound = 4462,
  kTraceCause = 4466,
};

// The arguments of one check.
struct CheckRequest {
  // input and length are the signed block, output and outputLength receive the signed data as
  // HandOutData decides, and signer is the caller's record, which is read and may also be written.
  const void* input;
  std::uint32_t length;
  void** output;
  std::int32_t* outputLength;
  SignerInfo* signer;
};

// The caller's signer record, read only as far as its tag says it reaches.
struct SignerRecord {
  // Points at the caller's own record, so names written through it reach the caller.
  SignerInfo* names = nullptr;
  // Stays null for the plain tag, and FindSignedMessage receives it either way.
  const SignedDataLayout* layout = nullptr;
  // Set only for kSignerInfoWithVerifyModeTag, so only that tag can change the verify flags.
  std::optional<std::int32_t> verifyMode;
};

// Reads the settings path from the context header only when LiveContextKind reports a live context
// (nonzero); otherwise it returns an empty view, which ConfigureCheckTrace replaces with its
// default file.
std::string_view SettingsPathOf(CpdCryptoContext context) {
  if (LiveContextKind(context) == 0) return {};
  const auto* header = static_cast<const ContextHeader*>(context);
  // strnlen bounds the length by the field's size, so a path that fills the whole field without a
  // terminator still gives a view inside it.
  return {header->settingsPath, strnlen(header->settingsPath, sizeof header->settingsPath)};
}

// Traces the signer's issuer, subject and serial on three consecutive points, starting at
// firstPoint.
void TraceSigner(int firstPoint, const SignerInfo& signer) {
  const SignatureNames names = NamesOf(signer);
  TracePoint(firstPoint, names.issuer, 0);
  TracePoint(firstPoint + 1, names.subject, 0);
  TracePoint(firstPoint + 2, names.serial, 0);
}

// False for a record that is missing or whose tag is none of the signer tags.
bool ReadSignerRecord(SignerInfo* signer, SignerRecord& record) {
  if (signer == nullptr) return false;
  record.names = signer;
  // Only the two extended tags read fields through this view; the plain tag returns without
  // touching it.
  const auto* extended = reinterpret_cast<const ExtendedSignerInfo*>(signer);
  // The tag decides how much of the record exists: plain gives names only, the layout tag adds the
  // layout, and the verify-mode tag adds both the layout and the mode.
  switch (signer->tag) {
    case kSignerInfoTag:
      return true;
    case kSignerInfoWithLayoutTag:
      TraceSigner(kTraceLayoutSigner, *signer);
      record.layout = extended->layout;
      return true;
    case kSignerInfoWithVerifyModeTag:
      TraceSigner(kTraceVerifyModeSigner, *signer);
      record.layout = extended->layout;
      record.verifyMode = extended->verifyMode;
      return true;
    default:
      return false;
  }
}

// The verify flags this one check asks for; the keeper puts the old ones back.
// A failure here is no failure of the check, which goes on with the flags in force.
void ApplyVerifyMode(std::int32_t mode, VerifyFlagsKeeper& keeper, const ErrorBuffer& error) {
  // The status of Keep goes into the trace, and the mode is applied only when Keep succeeded.
  int status = keeper.Keep();
  TracePoint(kTraceFlags, "Flags", status);
  // Only the two known modes change anything: kVerifyModeAllChecks sets MP_VERIFY_ALL and
  // kVerifyModeNoChecks sets 0; any other value leaves the flags as they are.
  if (status == 0 && (mode == kVerifyModeNoChecks || mode == kVerifyModeAllChecks)) {
    status = MessagePro().SetCertificateVerifyFlags(mode == kVerifyModeAllChecks ? MP_VERIFY_ALL : 0);
  }
  // A failure of Keep or of the setter clears the error buffer, so no text from this step remains
  // when the check goes on.
  if (status != 0) error.Clear();
}

// With all three names empty, no particular signer is asked for: the first verifying signature of
// any signer is taken, and its names go into the record.
bool NeedsCheck(const SignerInfo& signer) {
  return signer.issuer[0] != '\0' || signer.subject[0] != '\0' || signer.serial[0] != '\0';
}

// Returns true when the input is unusable, with the reason already written; kSigned alone lets the
// check go on, and any value outside the listed cases also counts as unusable.
bool ReportUnusableInput(Recognition found, const ErrorBuffer& error) {
  switch (found) {
    case Recognition::kSigned:
      return false;
    case Recognition::kRefused:
      TracePoint(kTraceFormatFailure, "RecognizeMessageFormat", 0);
      WriteMessage(error, kMsgWrongInputFormat);
      return true;
    case Recognition::kNoSignature:
      TracePoint(kTraceNoSignature, "pbSignatureData ", 0);
      WriteMessage(error, kMsgInputNotSigned);
      return true;
    case Recognition::kNoMessageContext:
      TracePoint(kTraceNoMessageContext, "CheckingMessageCTX", 0);
      WriteMessage(error, kMsgSignedMessageContextNotMade);
      return true;
  }
  return true;
}

// Checks every signature of the message; data becomes what was signed (the
// message's own content when it envelops it, kept alive by content).
int CheckSignatures(void* checking, const SignedMessage& message, std::string_view& data, VendorBlockPtr& content) {
  const MessageProEntries& mp = MessagePro();
  const std::string_view signature = message.parts.signature;
  const int signatureLength = static_cast<int>(signature.size());
  // Without enveloping, the data part is both checked and handed out, and no content block is
  // requested.
  if (!message.parts.enveloping) {
    data = message.parts.data;
    return mp.CheckBufferSignEx(checking, signature.data(), signatureLength, nullptr, nullptr, 0, data.data(),
                                static_cast<int>(data.size()));
  }
  // In an enveloping message the content comes back as a block from the vendor library; content
  // owns it at once, so the block is released on every return.
  void* block = nullptr;
  int blockLength = 0;
  const int status = mp.CheckBufferSignEx(checking, signature.data(), signatureLength, &block, &blockLength, 1,
                                          nullptr, 0);
  content.reset(block);
  // A null block gives empty data rather than a view of null; otherwise blockLength sets the size
  // of the view.
  data = block != nullptr ? std::string_view(static_cast<const char*>(block), static_cast<std::size_t>(blockLength))
                          : std::string_view();
  return status;
}

// True when the check examined signatures; otherwise why not is written.
bool ExaminedSignatures(int status, int count, const ErrorBuffer& error) {
  TracePoint(kTraceCount, "count", count);
  // A positive count means signatures were examined even if the overall status is nonzero, and the
  // status of each signature decides later.
  if (count > 0) return true;
  TracePoint(kTraceWrongResult, "Wrong result?", status);
  // With no signatures, status 0 is read as an input that is not signed, and a nonzero status is
  // reported through its Message-PRO text.
  if (status == 0) {
    TracePoint(kTraceNoData, "No data", 0);
    WriteMessage(error, kMsgInputNotSigned);
  } else {
    WriteMessageProStatus(error, status);
  }
  return false;
}

std::int32_t HandOutData(std::string_view data, const CheckRequest& request, int index, const ErrorBuffer& error) {
  // With both pointers the data is copied into memory allocated for the caller, and with only the
  // length pointer just the size is reported; with neither, nothing is handed out but the check
  // still succeeds.
  if (request.output != nullptr && request.outputLength != nullptr) {
    if (!PutCallerBytes(request.output, request.outputLength, {data})) {
      TracePoint(kTraceNoMemory, "Malloc", index);
      WriteMessage(error, kMsgMemoryAllocation);
      return 0;
    }
  } else if (request.outputLength != nullptr) {
    *request.outputLength = static_cast<std::int32_t>(data.size());
  }
  TracePoint(kTraceSuccess, "Success", index);
  // 1 is success for CPAPI_CheckData; the failure paths in this check return 0.
  return 1;
}

void ReportNotVerified(long found, const std::string& diagnostics, const ErrorBuffer& error) {
  // found counts signatures of the expected signer; two that both failed, for example, give
  // kMsgNoSignatureVerified with found = 2 and the last diagnostics, matching its "%ld" and "%s".
  if (found == 1) {
    TracePoint(kTraceOneFailed, "One error", found);
    WriteMessage(error, kMsgSignatureVerificationError, diagnostics.c_str());
  } else if (found > 1) {
    TracePoint(kTraceSeveralFailed, "Sone error", found);
    WriteMessage(error, kMsgNoSignatureVerified, found, diagnostics.c_str());
  } else {
    TracePoint(kTraceNoneFound, "No certs error", found);
    WriteMessage(error, kMsgUserSignatureNotFound);
  }
}

// The first signature of the expected signer (any signer without needCheck)
// that verifies decides; the record then names it when no names were given.
std::int32_t FindVerifiedSignature(void* checking, const SignedMessage& message, int count, std::string_view data,
                                   bool needCheck, const CheckRequest& request, const ErrorBuffer& error) {
  SignerInfo& signer = *request.signer;
  const SignatureNames expected = NamesOf(signer);
  long found = 0;
  std::string diagnostics;
  for (int index = 0; index < count; ++index) {
    const SignatureNames names = ReadSignatureNames(checking, message.context.get(), index);
    TracePoint(kTraceSignatureIssuer, names.issuer, index);
    TracePoint(kTraceSignatureSerial, names.serial, index);
    TracePoint(kTraceSignatureSubject, names.subject, index);
    // With needCheck only signatures whose names match the expected names count; without it every
    // signature counts.
    if (needCheck && !IsExpectedSigner(names, expected)) continue;
    ++found;
    TracePoint(kTraceFound, "Was found", index);
    // The names are written before the status is known, so when none verifies, the record holds
    // the names of the last signature examined.
    if (!needCheck) WriteNames(signer, names);
    // The first signature with status 0 ends the search, and later signatures are not looked at.
    const int status = MessagePro().GetSignatureStatus(checking, index);
    if (status == 0) {
      TracePoint(kTraceVerified, "Check failed", index);
      return HandOutData(data, request, index, error);
    }
    // Only the diagnostics of the last failing signature are kept for the report.
    diagnostics = Diagnostics(status);
    TracePoint(kTraceNotVerified, "Checked", index);
  }
  ReportNotVerified(found, diagnostics, error);
  return 0;
}

std::int32_t CheckSignedBlock(const CheckRequest& request, const ErrorBuffer& error) {
  // Released, restored and set back in the reverse order on every return.
  const std::shared_ptr<CertificateStore> store = TheCertificateStore();
  InputFormatRestorer inputFormat;
  // Declared before the signer record is read, so ApplyVerifyMode can record the old flags into
  // this keeper.
  VerifyFlagsKeeper verifyFlags;

  SignerRecord signer;
  if (!ReadSignerRecord(request.signer, signer)) {
    WriteMessage(error, kMsgWrongSenderInformation);
    // The error buffer gets WriteMessage's text, while the trace gets the same message in the
    // current language.
    TracePoint(kTraceSignerUnreadable, ProviderMessage(winsupport::CurrentLanguage(), kMsgWrongSenderInformation), 0);
    return 0;
  }
  if (signer.verifyMode) ApplyVerifyMode(*signer.verifyMode, verifyFlags, error);
  const bool needCheck = NeedsCheck(*signer.names);
  TracePoint(kTraceNeedCheck, "need check?", needCheck ? 1 : 0);

  const MessageProEntries& mp = MessagePro();
  // A null result means no context could be made; once it exists, SignContextPtr releases it on
  // every later return.
  const SignContextPtr checking(mp.GetSignCTX(nullptr));
  if (!checking) {
    TracePoint(kTraceNoCheckingContext, "CheckSignCTX", 0);
    WriteMessage(error, kMsgVerificationContextNotCreated);
    return 0;
  }
  SignedMessage message;
  // Unusable input returns 0, with the reason already written by ReportUnusableInput; the layout
  // may be null here.
  if (ReportUnusableInput(FindSignedMessage(request.input, request.length, signer.layout, message), error)) return 0;
  // Only the specialized storage approach hands its signer certificates to Message-PRO for this
  // message; any other approach adds nothing here.
  if (store->Approach() == kSpecializedStorage) store->GiveSignersToMessagePro(message.context.get());

  std::string_view data;
  VendorBlockPtr content;
  const int status = CheckSignatures(checking.get(), message, data, content);
  TracePoint(kTraceResult, "Result", status);
  // The count, not the status of the whole check, decides whether signatures were examined; both
  // are traced.
  const int count = mp.GetSignatureCount(checking.get());
  if (!ExaminedSignatures(status, count, error)) return 0;
  return FindVerifiedSignature(checking.get(), message, count, data, needCheck, request, error);
}

}  // namespace

// The unnamed parameters are accepted and ignored. Returns 1 when a signature verified and the
// data was handed out, and 0 otherwise, with the reason in err.
extern "C" std::int32_t CPAPI_CheckData(CpdCryptoContext context, const void* signedData, std::uint32_t length,
                                        void** content, std::int32_t* contentLength, SignerInfo* signer, std::int32_t,
                                        void*, void*, char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  // Configuration has to come before the first TracePoint, and only the first call in the process
  // reads the settings.
  ConfigureCheckTrace(SettingsPathOf(context));
  TracePoint(kTraceBegin, "Begin", 0);
  try {
    return CheckSignedBlock({signedData, length, content, contentLength, signer}, error);
  } catch (const VendorMissing& missing) {
    TracePoint(kTraceCause, "Cause error", 0);
    error.Write(missing.Message());
    return 0;
  }
}
