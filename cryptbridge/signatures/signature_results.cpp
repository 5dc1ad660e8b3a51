/*
 * Turns what Message-PRO reports about one checked signature into SignatureNames, compares those
 * names with a caller's SignerInfo record, and writes them back into such a record. It also turns
 * a failing status into bounded diagnostic text. The field helpers read and write the record's
 * fixed char arrays without going past their ends.
 */
#include "cryptbridge/signatures/signature_results.h"

#include <cstring>

#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/mespro_text.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "winsupport/error_buffer.h"
#include "winsupport/language.h"

namespace cryptbridge {
namespace {

// Diagnostic texts are cut to this many bytes. A 600-byte status text, for example, comes back as
// its first 511 bytes.
constexpr std::size_t kDiagnosticsLimit = 511;

template <std::size_t size>
std::string FieldText(const char (&field)[size]) {
  // strnlen stops at the array's size. A field filled to the end with no NUL yields all size bytes
  // and is never read past.
  return std::string(field, strnlen(field, size));
}

template <std::size_t size>
void WriteField(char (&field)[size], const std::string& text) {
  winsupport::CopyText(field, static_cast<std::int32_t>(size), text);
}

}  // namespace

SignatureNames ReadSignatureNames(void* checkContext, void* messageContext, int index) {
  const MessageProEntries& mp = MessagePro();
  SignatureNames names;
  // Issuer and subject come from the check context, while the serial comes from the message
  // context at the same index.
  names.issuer = TakeText(mp.GetSignatureIssuer(checkContext, index));
  names.serial = TakeText(mp.GetPKCS7SignatureSerial(messageContext, index));
  names.subject = TakeText(mp.GetSignatureSubject(checkContext, index));
  return names;
}

SignatureNames NamesOf(const SignerInfo& signer) {
  return {FieldText(signer.issuer), FieldText(signer.serial), FieldText(signer.subject)};
}

bool IsExpectedSigner(const SignatureNames& signature, const SignatureNames& expected) {
  if (signature.issuer != expected.issuer) return false;
  // The issuer must always match. Only one of serial and subject is then compared, chosen by the
  // current provider setting.
  return Provider().settings.useSerialNumber != 0 ? signature.serial == expected.serial
                                                  : signature.subject == expected.subject;
}

void WriteNames(SignerInfo& signer, const SignatureNames& names) {
  WriteField(signer.issuer, names.issuer);
  WriteField(signer.serial, names.serial);
  WriteField(signer.subject, names.subject);
}

std::string Diagnostics(int status) {
  std::string text = MessageProStatusText(winsupport::CurrentLanguage(), status);
  if (text.size() > kDiagnosticsLimit) text.resize(kDiagnosticsLimit);
  return text;
}

}  // namespace cryptbridge
