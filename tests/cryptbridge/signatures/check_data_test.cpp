// CPAPI_CheckData on signatures that `openssl cms -sign` made: the signer
// named as the provider names its certificate, the signed data handed out,
// every layout, signer matching, and the verify mode of one check.
#include <gmock/gmock.h>

#include "signature_fixture.h"

namespace signature_test {
namespace {

using testing::HasSubstr;

// A block on the provider's heap, released with it.
struct ProviderBlock {
  // The block is owned: the destructor returns it through freeMemory, so it must come from
  // allocMemory or from checkData's output.
  void* block = nullptr;
  std::int32_t length = 0;

  ~ProviderBlock() {
    if (block != nullptr) Cryptbridge().freeMemory(block, nullptr, 0, nullptr, nullptr, nullptr, 0);
  }
  // Copies exactly length bytes, so embedded zeros are kept and nothing after the data is
  // included.
  std::string bytes() const { return std::string(static_cast<const char*>(block), static_cast<std::size_t>(length)); }
};

// By default the record announces a layout, which may be null, with verify mode 0; verifyMode
// matters only to callers that pass kSignerInfoWithVerifyModeTag.
ExtendedSignerInfo RecordWithLayout(const SignedDataLayout* layout, std::int32_t tag = kSignerInfoWithLayoutTag,
                                    std::int32_t verifyMode = 0) {
  ExtendedSignerInfo record{};
  record.names = SignerRecord();
  record.names.tag = tag;
  record.layout = layout;
  record.verifyMode = verifyMode;
  return record;
}

// The block and length are passed by address so the provider can fill, keep or replace them;
// sizeof record lets the extended fields travel with names.
std::int32_t CheckInto(const void* input, std::uint32_t length, ExtendedSignerInfo& record, ProviderBlock& output,
                       ErrorText& error) {
  return Cryptbridge().checkData(nullptr, input, length, &output.block, &output.length, &record.names, sizeof record,
                                 nullptr, nullptr, error.text, sizeof error.text);
}

// rsa selects the RSA credentials instead of the GOST ones, and how sets the detached flag and the
// encoding handed to Sign.
struct InteropCase {
  const char* name;
  bool rsa;
  Signing how;
};

class SignedByOpenSsl : public SignatureTest, public testing::WithParamInterface<InteropCase> {};

TEST_P(SignedByOpenSsl, VerifiesNamesTheSignerAndHandsOutTheData) {
  const InteropCase& c = GetParam();
  const Credentials& signer = c.rsa ? Pki().rsa : Pki().gost;
  const std::string data = TerminatedText();
  const std::string signature = Sign({signer}, data, c.how);
  // The input the export program stores: for a detached signature the data
  // before it, for an enveloping one the signature alone.
  const std::string input = c.how.detached ? data + signature : signature;
  // With an enveloping layout the provider is told the input is the signature alone; detached
  // input gets no layout and carries the data ahead of the signature.
  SignedDataLayout enveloping{kSignedDataLayoutTag, kLayoutEnveloping, nullptr, 0, nullptr, 0};
  ExtendedSignerInfo record = RecordWithLayout(c.how.detached ? nullptr : &enveloping);
  ProviderBlock output;
  ErrorText error;

  // Success is required before the names are read, because a failed check leaves the record
  // unreliable.
  ASSERT_EQ(CheckInto(input.data(), static_cast<std::uint32_t>(input.size()), record, output, error), 1)
      << error.str();
  const CertificateNames expected = NamesOf(signer);
  EXPECT_EQ(record.names.issuer, expected.issuer);
  EXPECT_EQ(record.names.subject, expected.subject);
  EXPECT_EQ(record.names.serial, expected.serial);
  // In both forms the output is exactly the signed bytes, whether they sat before the signature or
  // inside it.
  EXPECT_EQ(output.bytes(), data);
  EXPECT_EQ(error.str(), "");
}

// Every GOST combination of detached or attached with DER or PEM is covered, plus one detached DER
// and one attached PEM case for RSA.
INSTANTIATE_TEST_SUITE_P(
    Formats, SignedByOpenSsl,
    testing::Values(InteropCase{"GostDetachedDer", false, {true, Encoding::kDer}},
                    InteropCase{"GostDetachedPem", false, {true, Encoding::kPem}},
                    InteropCase{"GostAttachedDer", false, {false, Encoding::kDer}},
                    InteropCase{"GostAttachedPem", false, {false, Encoding::kPem}},
                    InteropCase{"RsaDetachedDer", true, {true, Encoding::kDer}},
                    InteropCase{"RsaAttachedPem", true, {false, Encoding::kPem}}),
    [](const testing::TestParamInfo<InteropCase>& info) { return info.param.name; });

// Only substrings of the names are required, and the regex allows leading zeros in the serial, so
// both 1001 and 0001001 match.
TEST_F(SignatureTest, SignerNamesAreTheCertificatesDisplayNames) {
  const CheckOutcome checked = Check(TextWithSignature(kText, Sign({Pki().gost}, TerminatedText())));
  ASSERT_EQ(checked.result, 1) << checked.error;
  EXPECT_THAT(checked.signer.subject, HasSubstr("CN=GOST Signer"));
  EXPECT_THAT(checked.signer.issuer, HasSubstr("CN=Trusted GOST CA"));
  EXPECT_THAT(checked.signer.serial, testing::MatchesRegex("0*1001"));
}

// Each test gets the text with a GOST signature appended, and the GOST certificate's names to
// build records from.
class SignerMatching : public SignatureTest {
 protected:
  void SetUp() override {
    SignatureTest::SetUp();
    input_ = TextWithSignature(kText, Sign({Pki().gost}, TerminatedText()));
    gost_ = NamesOf(Pki().gost);
  }

  std::string input_;
  CertificateNames gost_;
};

// A match by issuer and subject alone succeeds, and the record's empty serial stays empty: a match
// does not write the found signer back.
TEST_F(SignerMatching, BySubjectFindsTheSignerAndLeavesTheRecord) {
  const CheckOutcome checked = Check(input_, SignerRecord(gost_.issuer, gost_.subject));
  EXPECT_EQ(checked.result, 1) << checked.error;
  EXPECT_STREQ(checked.signer.serial, "");
}

// With the default start, a wrong subject misses even though the serial is right; compare the next
// test, which calls Start(true) first.
TEST_F(SignerMatching, BySubjectMissesAnotherSubjectAndSerialDoesNotHelp) {
  const CheckOutcome checked = Check(input_, SignerRecord(gost_.issuer, "C=RU, O=Test Organization, CN=Somebody",
                                                          gost_.serial));
  EXPECT_EQ(checked.result, 0);
  EXPECT_EQ(checked.error, "Digital signature for the user certificate not found");
}

// After Start(true) the serial decides: the right serial finds the signer under a wrong subject,
// and serial 7777 misses under the right subject.
TEST_F(SignerMatching, BySerialFindsTheSignerUnderAnotherSubject) {
  Start(true);
  EXPECT_EQ(Check(input_, SignerRecord(gost_.issuer, "CN=Somebody", gost_.serial)).result, 1);
  const CheckOutcome other = Check(input_, SignerRecord(gost_.issuer, gost_.subject, "7777"));
  EXPECT_EQ(other.result, 0);
  EXPECT_EQ(other.error, "Digital signature for the user certificate not found");
}

// The right subject under the RSA CA's name as issuer still misses.
TEST_F(SignerMatching, IssuerMustMatchToo) {
  const CheckOutcome checked = Check(input_, SignerRecord(NamesOf(Pki().rsaCa).subject, gost_.subject));
  EXPECT_EQ(checked.result, 0);
  EXPECT_EQ(checked.error, "Digital signature for the user certificate not found");
}

TEST_F(SignatureTest, TwoSignaturesOfTheSignerNeitherVerifyingReportTheLast) {
  // Both certificates carry one subject; the message orders them by serial.
  const std::string input = TextWithSignature(kText, Sign({Pki().twinRevoked, Pki().twinExpired}, TerminatedText()));
  const CertificateNames twin = NamesOf(Pki().twinRevoked);
  // Issuer and subject select both signer infos; the message counts them and quotes the last one's
  // failure, which is the revoked certificate.
  const CheckOutcome checked = Check(input, SignerRecord(twin.issuer, twin.subject));
  EXPECT_EQ(checked.result, 0);
  EXPECT_EQ(checked.error,
            "Was found 2 digital signatures. All of them not verified. Error message for last verification was: "
            "\"The certificate is revoked\"");
}

// When there is no signer to match, a failed check still writes the subject of the signer it
// examined into the record.
TEST_F(SignatureTest, UnnamedSignerOfAFailedCheckIsTheLastExamined) {
  const CheckOutcome checked = Check(TextWithSignature(kText, Sign({Pki().expired}, TerminatedText())));
  EXPECT_EQ(checked.result, 0);
  EXPECT_EQ(checked.error, "Digital signature verification error: \"The certificate has expired\"");
  EXPECT_EQ(checked.signer.subject, NamesOf(Pki().expired).subject);
}

// What the input block of a layout check holds.
enum class InputBlock { kNone, kData, kSignature, kJunk };

// mode selects the split; the two flags decide whether data and signature are placed in the
// layout; input is what goes in the input block; result and error are the expected answer.
struct LayoutCase {
  const char* name;
  std::int32_t mode;
  bool dataInLayout;
  bool signatureInLayout;
  InputBlock input;
  std::int32_t result;
  const char* error;
};

class Layouts : public SignatureTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(Layouts, SplitDataAndSignatureAsTheModeSays) {
  const LayoutCase& c = GetParam();
  // The data carries no terminator, so only the lengths in the layout can mark where it ends.
  const std::string data = "layout data without a terminator";
  const std::string signature = Sign({Pki().gost}, data);
  SignedDataLayout layout{kSignedDataLayoutTag, c.mode, nullptr, 0, nullptr, 0};
  if (c.dataInLayout) {
    layout.data = data.data();
    layout.dataLength = static_cast<std::uint32_t>(data.size());
  }
  if (c.signatureInLayout) {
    layout.signature = signature.data();
    layout.signatureLength = static_cast<std::uint32_t>(signature.size());
  }
  // kNone leaves the string empty, and below an empty string is passed as a null pointer with
  // length 0.
  const std::string input = c.input == InputBlock::kData        ? data
                            : c.input == InputBlock::kSignature ? signature
                            : c.input == InputBlock::kJunk      ? "an input block beside a complete layout"
                                                                : "";
  ExtendedSignerInfo record = RecordWithLayout(&layout);
  ProviderBlock output;
  ErrorText error;

  EXPECT_EQ(CheckInto(input.empty() ? nullptr : input.data(), static_cast<std::uint32_t>(input.size()), record, output,
                      error),
            c.result);
  EXPECT_EQ(error.str(), c.error);
  // The output is compared only when the check succeeds.
  if (c.result == 1) {
    EXPECT_EQ(output.bytes(), data);
  }
}

// UnknownMode puts both parts in the layout and passes no input block, so the mode value alone
// causes the refusal.
INSTANTIATE_TEST_SUITE_P(
    Modes, Layouts,
    testing::Values(
        LayoutCase{"DataInLayout", kLayoutDataApart, true, false, InputBlock::kSignature, 1, ""},
        LayoutCase{"SignatureInLayout", kLayoutSignatureApart, false, true, InputBlock::kData, 1, ""},
        LayoutCase{"BothInLayout", kLayoutBothApart, true, true, InputBlock::kNone, 1, ""},
        LayoutCase{"BothInLayoutWithAnInputBlock", kLayoutBothApart, true, true, InputBlock::kJunk, 0,
                   "Wrong format for input data"},
        LayoutCase{"DataInLayoutWithoutSignature", kLayoutDataApart, true, false, InputBlock::kNone, 0,
                   "Input data not contain digital_signature"},
        LayoutCase{"SignatureInLayoutWithoutData", kLayoutSignatureApart, false, true, InputBlock::kNone, 0,
                   "Wrong format for input data"},
        LayoutCase{"UnknownMode", 5, true, true, InputBlock::kNone, 0, "Wrong format for input data"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(SignatureTest, OutputBlockGrowsOnlyWhenTooSmall) {
  const std::string data = TerminatedText();
  const std::string input = TextWithSignature(kText, Sign({Pki().gost}, data));
  ExtendedSignerInfo record = RecordWithLayout(nullptr, kSignerInfoTag);
  ErrorText error;

  // A 4096-byte provider block is already larger than the data, so checkData must write into it
  // and leave the pointer unchanged.
  ProviderBlock large;
  large.length = 4096;
  large.block = Cryptbridge().allocMemory(large.length, nullptr, 0, nullptr, nullptr, nullptr, 0);
  void* const given = large.block;
  ASSERT_EQ(CheckInto(input.data(), static_cast<std::uint32_t>(input.size()), record, large, error), 1) << error.str();
  EXPECT_EQ(large.block, given);
  EXPECT_EQ(large.bytes(), data);

  // A 3-byte block is too small for the data, yet the call still succeeds and the block that ends
  // up there holds all of it; the destructor frees whichever block remains.
  ProviderBlock small;
  small.length = 3;
  small.block = Cryptbridge().allocMemory(small.length, nullptr, 0, nullptr, nullptr, nullptr, 0);
  ASSERT_EQ(CheckInto(input.data(), static_cast<std::uint32_t>(input.size()), record, small, error), 1) << error.str();
  EXPECT_EQ(small.bytes(), data);

  // With a null output pointer the call still succeeds and only reports the length the data needs.
  std::int32_t lengthOnly = 0;
  EXPECT_EQ(Cryptbridge().checkData(nullptr, input.data(), static_cast<std::uint32_t>(input.size()), nullptr,
                                    &lengthOnly, &record.names, sizeof record, nullptr, nullptr, error.text,
                                    sizeof error.text),
            1);
  EXPECT_EQ(lengthOnly, static_cast<std::int32_t>(data.size()));
}

// The registered signers' certificates come from the certificates directory
// (specialized storage): with the chain check off they are the only ones
// Message-PRO may use, and their CA is trusted by nobody.
TEST_F(SignatureTest, VerifyModeZeroDropsTheChainCheckForThisCheckOnly) {
  const std::string input = TextWithSignature(kText, Sign({Pki().registered}, TerminatedText()));
  ErrorText error;
  ProviderBlock output;

  // Only this record turns the chain check off, so the registered signer, whose CA nobody trusts,
  // passes.
  ExtendedSignerInfo withoutChecks = RecordWithLayout(nullptr, kSignerInfoWithVerifyModeTag, kVerifyModeNoChecks);
  EXPECT_EQ(CheckInto(input.data(), static_cast<std::uint32_t>(input.size()), withoutChecks, output, error), 1)
      << error.str();
  // A record carrying mode 2 does not drop the chain check, and a plain Check without a mode fails
  // as well.
  ExtendedSignerInfo otherMode = RecordWithLayout(nullptr, kSignerInfoWithVerifyModeTag, 2);
  EXPECT_EQ(CheckInto(input.data(), static_cast<std::uint32_t>(input.size()), otherMode, output, error), 0);
  EXPECT_EQ(Check(input).result, 0);
  std::int32_t mode = -1;
  // Afterwards the global mode still reads 1, so the per-record mode did not change it.
  ASSERT_EQ(Cryptbridge().getCertificateVerifyMode(&mode, error.text, sizeof error.text), 1);
  EXPECT_EQ(mode, 1);
}

TEST_F(SignatureTest, VerifyModeOneChecksTheChainForThisCheckOnly) {
  const std::string input = TextWithSignature(kText, Sign({Pki().registeredToo}, TerminatedText()));
  ErrorText error;
  // Global mode 0 is set first, so a plain check of this signer passes.
  ASSERT_EQ(Cryptbridge().setCertificateVerifyMode(0, error.text, sizeof error.text), 1);
  ASSERT_EQ(Check(input).result, 1);

  // Only this record brings the chain check back, and it fails; the plain check after it passes
  // again and the global mode remains 0.
  ExtendedSignerInfo allChecks = RecordWithLayout(nullptr, kSignerInfoWithVerifyModeTag, kVerifyModeAllChecks);
  ProviderBlock output;
  EXPECT_EQ(CheckInto(input.data(), static_cast<std::uint32_t>(input.size()), allChecks, output, error), 0);
  EXPECT_THAT(error.str(), HasSubstr("Digital signature verification error"));
  EXPECT_EQ(Check(input).result, 1);
  std::int32_t mode = -1;
  ASSERT_EQ(Cryptbridge().getCertificateVerifyMode(&mode, error.text, sizeof error.text), 1);
  EXPECT_EQ(mode, 0);
}

struct DetectionCase {
  const char* name;
  Signing how;
  // Detached signatures never get a layout; for the attached forms the flag decides between the
  // enveloping layout and none.
  bool withLayout;  // an enveloping layout for the attached forms
  std::int32_t result;
};

class IsDataSigned : public SignatureTest, public testing::WithParamInterface<DetectionCase> {};

TEST_P(IsDataSigned, TellsSignedFromUnsigned) {
  const DetectionCase& c = GetParam();
  const std::string signature = Sign({Pki().gost}, TerminatedText(), c.how);
  // A detached signature is placed after the text, while an attached one is the whole input.
  const std::string input = c.how.detached ? TextWithSignature(kText, signature) : signature;
  SignedDataLayout enveloping{kSignedDataLayoutTag, kLayoutEnveloping, nullptr, 0, nullptr, 0};
  ErrorText error;
  EXPECT_EQ(Cryptbridge().isDataSigned(nullptr, input.data(), static_cast<std::uint32_t>(input.size()),
                                       c.withLayout ? &enveloping : nullptr, 0, nullptr, nullptr, error.text,
                                       sizeof error.text),
            c.result);
  EXPECT_EQ(error.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, IsDataSigned,
    testing::Values(DetectionCase{"DetachedDer", {true, Encoding::kDer}, false, 1},
                    DetectionCase{"DetachedPem", {true, Encoding::kPem}, false, 1},
                    DetectionCase{"AttachedDerEnveloping", {false, Encoding::kDer}, true, 1},
                    // Read as a text, a DER message ends at its first zero byte.
                    DetectionCase{"AttachedDerWithoutLayout", {false, Encoding::kDer}, false, 0}),
    [](const testing::TestParamInfo<DetectionCase>& info) { return info.param.name; });

// Text without a message is answered 0 with no error text, whereas a layout whose tag is one past
// kSignedDataLayoutTag is answered 0 with a format error.
TEST_F(SignatureTest, IsDataSignedSaysNoWithoutAMessageAndRefusesAForeignLayout) {
  const std::string text = TextWithSignature(kText, "no signature here");
  ErrorText error;
  EXPECT_EQ(Cryptbridge().isDataSigned(nullptr, text.data(), static_cast<std::uint32_t>(text.size()), nullptr, 0,
                                       nullptr, nullptr, error.text, sizeof error.text),
            0);
  EXPECT_EQ(error.str(), "");
  SignedDataLayout foreign{kSignedDataLayoutTag + 1, kLayoutEnveloping, nullptr, 0, nullptr, 0};
  EXPECT_EQ(Cryptbridge().isDataSigned(nullptr, text.data(), static_cast<std::uint32_t>(text.size()), &foreign, 0,
                                       nullptr, nullptr, error.text, sizeof error.text),
            0);
  EXPECT_EQ(error.str(), "Wrong format for input data");
}

}  // namespace
}  // namespace signature_test
