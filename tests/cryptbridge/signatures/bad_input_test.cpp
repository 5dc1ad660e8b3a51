// Hostile input to CPAPI_CheckData: every block is believed only as far as
// the caller's own description of it holds. Each case gets its message and
// 0; the sanitizer build shows that nothing is read outside a block and
// nothing stays allocated.
#include <gmock/gmock.h>

#include "signature_fixture.h"

namespace signature_test {
namespace {

// One call's arguments, as a hostile caller might give them.
struct HostileCall {
  // Bytes handed to checkData as its input block; when nullInput is set a null pointer goes in
  // their place and these bytes are ignored.
  std::string input;
  bool nullInput = false;
  std::uint32_t length = 0;  // of the input, when it lies
  // With lengthLies set, length is passed instead of input.size(), so a case can claim fewer bytes
  // than the buffer holds, or claim a length for no buffer at all.
  bool lengthLies = false;
  // When present, the record's layout field points at this value; when empty, the record carries a
  // null layout pointer.
  std::optional<SignedDataLayout> layout;
  // Copied into the signer record's tag; each case that sets a layout also switches this to
  // kSignerInfoWithLayoutTag.
  std::int32_t tag = kSignerInfoTag;
  // When set, a null pointer replaces the whole signer record in the call.
  bool nullSigner = false;
};

// A call carrying the given bytes with every other field at its default: true length, no layout,
// the plain signer tag and a record present.
HostileCall Input(std::string bytes) {
  HostileCall call;
  call.input = std::move(bytes);
  return call;
}

using Prepare = HostileCall (*)(const std::string& signature);

// prepare builds the call from the signature made for the test, and error is the exact message
// checkData must write.
struct BadInputCase {
  const char* name;
  Prepare prepare;
  const char* error;
};

// The std::string holds kText without any terminator inside its size, so the declared block
// contains no zero and is refused as a format error.
HostileCall TextWithoutZero(const std::string&) { return Input(std::string(kText)); }

// The buffer holds the text and the signature that follows it, but the declared length stops at
// the end of kText, so everything TextWithSignature appends lies past what the caller described.
HostileCall ZeroOutsideTheLength(const std::string& signature) {
  HostileCall call = Input(TextWithSignature(kText, signature));
  call.length = static_cast<std::uint32_t>(std::string_view(kText).size());
  call.lengthLies = true;
  return call;
}

// There is no buffer, but a length of 4096 is claimed; the format error must come before anything
// is read through the null pointer.
HostileCall NullInputWithALength(const std::string&) {
  HostileCall call;
  call.nullInput = true;
  call.length = 4096;
  call.lengthLies = true;
  return call;
}

// A properly terminated text with nothing after it gets the missing-signature message, not a
// format error.
HostileCall TextWithoutSignature(const std::string&) { return Input(TerminatedText()); }
// The bytes after the text cannot be decoded as a message, so the result is a format error rather
// than a missing signature.
HostileCall JunkSignature(const std::string&) { return Input(TextWithSignature(kText, "0\x82 no ASN.1 here")); }

// The PEM armour is present, but its body is not base64.
HostileCall PemThatIsNotPem(const std::string&) {
  return Input(TextWithSignature(kText, "-----BEGIN CMS-----\n!!not base64!!\n-----END CMS-----\n"));
}

// Only a BEGIN line and one base64 line are present; the END marker never comes.
HostileCall PemWithoutItsEnd(const std::string&) {
  return Input(TextWithSignature(kText, "-----BEGIN CMS-----\nMIAGCSqGSIb3DQEHAqCAMIACAQExDzANBglghkgBZQMEAgEFADCABgkq\n"));
}

// The layout's own tag is one below kSignedDataLayoutTag, so it is refused even though the signer
// record announces a layout.
HostileCall LayoutOfAnotherTag(const std::string& signature) {
  HostileCall call = Input(signature);
  call.layout = SignedDataLayout{kSignedDataLayoutTag - 1, kLayoutEnveloping, nullptr, 0, nullptr, 0};
  call.tag = kSignerInfoWithLayoutTag;
  return call;
}

// The layout claims 100 data bytes but gives a null data pointer.
HostileCall LayoutDataLengthWithoutData(const std::string& signature) {
  HostileCall call = Input(signature);
  call.layout = SignedDataLayout{kSignedDataLayoutTag, kLayoutDataApart, nullptr, 100, nullptr, 0};
  call.tag = kSignerInfoWithLayoutTag;
  return call;
}

// The signature pointer is real but its length is 0; it stays valid through the call because the
// test keeps the signature string alive until the end.
HostileCall LayoutSignatureWithoutLength(const std::string& signature) {
  HostileCall call = Input(std::string(kText));
  call.layout = SignedDataLayout{kSignedDataLayoutTag, kLayoutSignatureApart, nullptr, 0, signature.data(), 0};
  call.tag = kSignerInfoWithLayoutTag;
  return call;
}

// The layout claims 64 signature bytes but gives a null pointer.
HostileCall LayoutSignatureLengthWithoutSignature(const std::string&) {
  HostileCall call = Input(std::string(kText));
  call.layout = SignedDataLayout{kSignedDataLayoutTag, kLayoutSignatureApart, nullptr, 0, nullptr, 64};
  call.tag = kSignerInfoWithLayoutTag;
  return call;
}

// input stays empty, so a non-null data() with length 0 is passed; this yields the
// missing-signature message, not a format error.
HostileCall EnvelopingWithoutInput(const std::string&) {
  HostileCall call;
  call.layout = SignedDataLayout{kSignedDataLayoutTag, kLayoutEnveloping, nullptr, 0, nullptr, 0};
  call.tag = kSignerInfoWithLayoutTag;
  return call;
}

// The detached signature from the test is presented alone as an enveloping message, with no data
// anywhere beside it.
HostileCall DetachedSignatureEnveloping(const std::string& signature) {
  HostileCall call = Input(signature);
  call.layout = SignedDataLayout{kSignedDataLayoutTag, kLayoutEnveloping, nullptr, 0, nullptr, 0};
  call.tag = kSignerInfoWithLayoutTag;
  return call;
}

// The record's tag matches neither signer tag used by the other cases, and this is reported as
// wrong sender information.
HostileCall SignerOfAnotherTag(const std::string& signature) {
  HostileCall call = Input(TextWithSignature(kText, signature));
  call.tag = 0x18102007;
  return call;
}

// The signer record pointer itself is null, while the input is well formed.
HostileCall NoSigner(const std::string& signature) {
  HostileCall call = Input(TextWithSignature(kText, signature));
  call.nullSigner = true;
  return call;
}

class BadInput : public SignatureTest, public testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInput, GetsItsMessageAndNoResult) {
  const BadInputCase& c = GetParam();
  // A fresh GOST signature over the terminated text is made for every case; cases that build their
  // own input ignore it.
  const std::string signature = Sign({Pki().gost}, TerminatedText());
  const HostileCall call = c.prepare(signature);
  // Value-initialising the record zeroes every extended field; only names is then filled from
  // SignerRecord.
  ExtendedSignerInfo record{};
  record.names = SignerRecord();
  record.names.tag = call.tag;
  // The layout pointer refers into call, which lives until the test ends, so it stays valid during
  // checkData.
  record.layout = call.layout ? &*call.layout : nullptr;
  void* output = nullptr;
  std::int32_t outputLength = 0;
  ErrorText error;

  // The size of the whole extended record is passed, not just names, so the layout pointer travels
  // with the names.
  const std::int32_t result = Cryptbridge().checkData(
      nullptr, call.nullInput ? nullptr : call.input.data(),
      call.lengthLies ? call.length : static_cast<std::uint32_t>(call.input.size()), &output, &outputLength,
      call.nullSigner ? nullptr : &record.names, sizeof record, nullptr, nullptr, error.text, sizeof error.text);
  // A refused call must report 0, write the case's message, leave output null and leave the
  // subject empty, so nothing comes back half filled.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(error.str(), c.error);
  EXPECT_EQ(output, nullptr);
  EXPECT_STREQ(record.names.subject, "");
}

// The lambda turns each case's name into the generated test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    testing::Values(
        BadInputCase{"TextWithoutZero", TextWithoutZero, "Wrong format for input data"},
        BadInputCase{"ZeroOutsideTheLength", ZeroOutsideTheLength, "Wrong format for input data"},
        BadInputCase{"NullInputWithALength", NullInputWithALength, "Wrong format for input data"},
        BadInputCase{"TextWithoutSignature", TextWithoutSignature, "Input data not contain digital_signature"},
        BadInputCase{"JunkSignature", JunkSignature, "Wrong format for input data"},
        BadInputCase{"PemThatIsNotPem", PemThatIsNotPem, "Wrong format for input data"},
        BadInputCase{"PemWithoutItsEnd", PemWithoutItsEnd, "Wrong format for input data"},
        BadInputCase{"LayoutOfAnotherTag", LayoutOfAnotherTag, "Wrong format for input data"},
        BadInputCase{"LayoutDataLengthWithoutData", LayoutDataLengthWithoutData, "Wrong format for input data"},
        BadInputCase{"LayoutSignatureWithoutLength", LayoutSignatureWithoutLength, "Wrong format for input data"},
        BadInputCase{"LayoutSignatureLengthWithoutSignature", LayoutSignatureLengthWithoutSignature,
                     "Wrong format for input data"},
        BadInputCase{"EnvelopingWithoutInput", EnvelopingWithoutInput, "Input data not contain digital_signature"},
        // Message-PRO refuses to check a detached signature over nothing.
        BadInputCase{"DetachedSignatureEnveloping", DetachedSignatureEnveloping, "Error reading the input data"},
        BadInputCase{"SignerOfAnotherTag", SignerOfAnotherTag, "Wrong sender information was set"},
        BadInputCase{"NoSigner", NoSigner, "Wrong sender information was set"}),
    [](const testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

// A SignedData without any SignerInfo (a certificate bag) in place of a
// signature: Message-PRO's own reason for refusing it is the message.
TEST_F(SignatureTest, SignedDataWithoutSignersIsRefused) {
  // openssl crl2pkcs7 wraps the GOST certificate in a SignedData with no CRLs and no signers,
  // written as DER to a temporary file.
  const testpki::CommandResult bag = testpki::RunOpenSsl(
      {"crl2pkcs7", "-nocrl", "-certfile", Pki().gost.certificate, "-outform", "DER", "-out", temp_.File("bag.p7b")});
  ASSERT_EQ(bag.exit_code, 0) << bag.output;
  // The bag is appended after the text where a signature would go, so it reaches the parser as if
  // it were one.
  const CheckOutcome checked = Check(TextWithSignature(kText, testsupport::ReadBytes(temp_.File("bag.p7b"))));
  EXPECT_EQ(checked.result, 0);
  EXPECT_EQ(checked.error, "ASN.1 decoding error");
}

}  // namespace
}  // namespace signature_test
