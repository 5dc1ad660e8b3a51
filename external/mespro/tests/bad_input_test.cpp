// Truncated, garbled and oversized input, null pointers and stale handles give a
// status; nothing crashes, hangs or hands out a buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "mespro_fixture.h"

namespace mespro_test {
namespace {

// Each test starts with an ECDSA CA, a signer key on a carrier with its certificate, and one good
// signed message over "payload" in the default output format, kept for corrupting.
class BadInput : public MessageProTest {
 protected:
  void SetUp() override {
    MessageProTest::SetUp();
    testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kEcdsa);
    signer_ = MakeCarrierKey("signer", "ECDSA-P256", ca, 31);
    void* context = GetSignCTX(nullptr);
    ASSERT_EQ(AddSigner(context, 0, signer_.certificate.c_str(), nullptr), 0);
    void* signature = nullptr;
    int length = 0;
    ASSERT_EQ(SignBufferEx(context, "payload", 7, &signature, &length, 0), 0);
    FreeSignCTX(context);
    good_message_ = TakeBlock(signature, length);
  }

  // Damaged forms of a good message.
  std::vector<std::pair<std::string, std::string>> Garbage() const {
    std::string flipped = good_message_;
    // XOR with 0x5A changes bits in the middle byte, damaging the message past its outer header.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
    std::string huge_length = good_message_;
    huge_length[1] = static_cast<char>(0x84);  // a 4-byte length form claiming far more than there is
    return {{"empty", ""},
            {"one byte", "\x30"},
            {"truncated", good_message_.substr(0, good_message_.size() / 2)},
            {"flipped", flipped},
            {"huge length", huge_length},
            {"PEM markers only", "-----BEGIN PKCS7-----\n-----END PKCS7-----\n"},
            {"PEM garbage", "-----BEGIN PKCS7-----\n!!!!\n-----END PKCS7-----\n"},
            {"text", "hello, world"},
            {"zeros", std::string(4096, '\0')}};
  }

  CarrierKey signer_;
  std::string good_message_;
};

TEST_F(BadInput, EveryReaderGivesAStatus) {
  ASSERT_EQ(SetInputFormat(MP_FORMAT_UNKNOWN), 0);
  for (const auto& [name, bytes] : Garbage()) {
    SCOPED_TRACE(name);
    int length = static_cast<int>(bytes.size());
    int type = -1;
    void* message = nullptr;
    // Only the type reader is allowed to succeed on some form, so its status is not asserted, and
    // any context it hands back is freed.
    int recognised = GetPKCS7TypeBufferEx(bytes.data(), length, &type, &message);
    if (recognised == 0) FreePKCS7CTX(message);

    void* context = GetSignCTX(nullptr);
    void* content = nullptr;
    int content_length = 0;
    // Must fail for every form, whether the content is asked for back or given separately as
    // "payload".
    EXPECT_NE(CheckBufferSignEx(context, bytes.data(), length, &content, &content_length, 1, nullptr, 0), 0);
    // Freed whatever happened, so FreeBuffer must accept the null that a failed check leaves.
    FreeBuffer(content);
    EXPECT_NE(CheckBufferSignEx(context, bytes.data(), length, nullptr, nullptr, 0, "payload", 7), 0);
    FreeSignCTX(context);

    void* data = nullptr;
    EXPECT_NE(DecryptBuffer(bytes.data(), length, &data, &content_length), 0);
    // Failing readers must leave their out-pointers null, handing out no buffer.
    EXPECT_EQ(data, nullptr);
    MP_REQUEST_INFO* info = nullptr;
    EXPECT_NE(GetRequestInfoBuffer(bytes.data(), length, &info), 0);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(GetCertificateSubjectBuffer(bytes.data(), length), nullptr);
    EXPECT_EQ(GetRequestFingerprintBuffer(bytes.data(), length), nullptr);
    // The attribute counter reports failure as -1 rather than as a status.
    EXPECT_EQ(GetX509NameAttributeNumber(bytes.data(), length), -1);
    // 186 is kCertificateUndecodable, whatever the form of the garbage.
    EXPECT_EQ(AddCertificateFromBuffer(bytes.data(), length), 186);
  }
}

// A context reused after a good message must not go on reporting its verdict when the
// next check cannot even read its message.
TEST_F(BadInput, AFailedCheckLeavesNoResultsOfTheCheckBefore) {
  // With verify flags 0, CheckCertificate passes the signer's certificate without building any
  // chain, so the good message verifies.
  ASSERT_EQ(AddCertificate(signer_.certificate.c_str()), 0);
  ASSERT_EQ(SetCertificateVerifyFlags(0), 0);
  const std::vector<std::pair<std::string, std::string>> unreadable = {
      {"empty", ""}, {"truncated", good_message_.substr(0, good_message_.size() / 2)}, {"text", "hello, world"}};
  void* context = GetSignCTX(nullptr);
  for (const auto& [name, bytes] : unreadable) {
    SCOPED_TRACE(name);
    // The good message is verified again each round, so the context has a result to lose.
    ASSERT_EQ(CheckBufferSign(context, good_message_.data(), static_cast<int>(good_message_.size()), nullptr, nullptr, 1), 0);
    ASSERT_EQ(GetSignatureCount(context), 1);
    // 123 is kDecodingFailed. The count of 0 and status 206 (kIndexPastEnd) for index 0 then show
    // that nothing of the previous verdict survived.
    EXPECT_EQ(CheckBufferSign(context, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, 1), 123);
    EXPECT_EQ(GetSignatureCount(context), 0);
    EXPECT_EQ(GetSignatureStatus(context, 0), 206);
  }
  FreeSignCTX(context);
}

TEST_F(BadInput, NullsNegativeLengthsAndStaleHandles) {
  void* out = nullptr;
  int length = 0;
  // 159 is kNullArgument: a null context is refused before the data is looked at.
  EXPECT_EQ(SignBufferEx(nullptr, "x", 1, &out, &length, 0), 159);
  void* context = GetSignCTX(nullptr);
  FreeSignCTX(context);
  EXPECT_EQ(AddSigner(context, 0, signer_.certificate.c_str(), nullptr), 159);  // freed already
  FreeSignCTX(context);                                                         // a second free is ignored
  // -1 is the count's failure value for a handle that no longer exists.
  EXPECT_EQ(GetSignatureCount(context), -1);

  context = GetSignCTX(nullptr);
  EXPECT_EQ(AddSigner(context, 0, nullptr, nullptr), 159);
  EXPECT_EQ(AddSigner(context, 0, signer_.certificate.c_str(), nullptr), 0);
  // 112 (kInputUnreadable) covers a negative length and null data alike, while a null output
  // pointer gives 159.
  EXPECT_EQ(SignBufferEx(context, "x", -1, &out, &length, 0), 112);
  EXPECT_EQ(SignBufferEx(context, nullptr, 5, &out, &length, 0), 112);
  EXPECT_EQ(SignBufferEx(context, "x", 1, nullptr, &length, 0), 159);
  // No signature was made, so index 0 is past the end and gives 206.
  EXPECT_EQ(GetSignatureStatus(context, 0), 206);
  FreeSignCTX(context);

  int type = 0;
  // A null place for the message context gives 159 even with a good message.
  EXPECT_EQ(GetPKCS7TypeBufferEx(good_message_.data(), static_cast<int>(good_message_.size()), &type, nullptr), 159);
  EXPECT_EQ(GetCertificateSubject(nullptr), nullptr);
  // Calls returning a pointer report through GetMessageProLastError instead: 159 for a null path,
  // 166 (kCertificateUnreadable) for a missing file.
  EXPECT_EQ(GetMessageProLastError(), 159);
  EXPECT_EQ(GetCertificateSubject(File("absent.cer").c_str()), nullptr);
  EXPECT_EQ(GetMessageProLastError(), 166);
  // An address never handed out is treated as a stale handle and gives 159.
  EXPECT_EQ(MP_GetCertificateContextParam(reinterpret_cast<void*>(0x1000), 7, &type, &out, &length), 159);
}

TEST_F(BadInput, FormatsAreStrictWhenAsked) {
  ASSERT_EQ(SetOutputFormat(MP_FORMAT_PEM), 0);
  void* context = GetSignCTX(nullptr);
  ASSERT_EQ(AddSigner(context, 0, signer_.certificate.c_str(), nullptr), 0);
  void* signature = nullptr;
  int length = 0;
  ASSERT_EQ(SignBufferEx(context, "payload", 7, &signature, &length, 1), 0);
  FreeSignCTX(context);
  std::string pem = TakeBlock(signature, length);
  ASSERT_EQ(pem.rfind("-----BEGIN PKCS7-----", 0), 0u);

  int type = 0;
  void* message = nullptr;
  ASSERT_EQ(SetInputFormat(MP_FORMAT_ASN1), 0);
  // Strict DER input refuses the PEM message with 123.
  EXPECT_EQ(GetPKCS7TypeBufferEx(pem.data(), static_cast<int>(pem.size()), &type, &message), 123);
  ASSERT_EQ(SetInputFormat(MP_FORMAT_PEM), 0);
  ASSERT_EQ(GetPKCS7TypeBufferEx(pem.data(), static_cast<int>(pem.size()), &type, &message), 0);
  EXPECT_EQ(type, MP_PKCS7_SIGNED);
  FreePKCS7CTX(message);
  // Strict PEM input likewise refuses the good message from SetUp.
  EXPECT_EQ(GetPKCS7TypeBufferEx(good_message_.data(), static_cast<int>(good_message_.size()), &type, &message), 123);
  // 2 is not an accepted format value and is refused with 112.
  EXPECT_EQ(SetInputFormat(2), 112);
}

// A plain global, because the handler is a bare function pointer that carries no user data.
std::vector<std::pair<int, std::string>> unreadable_files;

int RecordUnreadable(int status, const char* file) {
  unreadable_files.emplace_back(status, file);
  return 1;
}

// Named files, and files of a CRL directory (CA and certificate directories skip others).
TEST_F(BadInput, UnreadableFilesAreToldToTheHandler) {
  SetCertificateErrorCallbackFun(RecordUnreadable);
  // Cleared after the handler is set, so only this test's reports are compared.
  unreadable_files.clear();
  std::string missing = File("missing.cer");
  testsupport::WriteBytes(File("garbage.cer"), "not a certificate");
  std::filesystem::create_directory(File("crls"));
  testsupport::WriteBytes(File("crls/garbage.crl"), "not a CRL");
  void* context = GetSignCTX(nullptr);
  // A missing signer file is both returned as 104 (kSignerCertificateUnreadable) and told to the
  // handler.
  EXPECT_EQ(AddSigner(context, 0, missing.c_str(), nullptr), 104);
  FreeSignCTX(context);
  EXPECT_EQ(AddCA(File("garbage.cer").c_str()), 164);
  // The one garbage file makes the whole CRL directory throw 153 and be reported, where CA and
  // certificate directories would skip it.
  EXPECT_EQ(AddCRLs(File("crls").c_str()), 153);
  EXPECT_EQ(GetCertificateSubject(missing.c_str()), nullptr);  // reading information is no loading
  // Entries come in call order, and the GetCertificateSubject call adds none.
  EXPECT_EQ(unreadable_files, (std::vector<std::pair<int, std::string>>{
                                  {104, missing}, {164, File("garbage.cer")}, {153, File("crls/garbage.crl")}}));
}

TEST_F(BadInput, NothingWorksOutsideAStart) {
  // Ending the fixture's start brings the count to zero, so a second PKCS7Final finds nothing to
  // end and gives 161 (kNotStarted).
  ASSERT_EQ(PKCS7Final(), 0);
  EXPECT_EQ(PKCS7Final(), 161);
  // GetSignCTX signals refusal only by returning null, leaving the status to
  // GetMessageProLastError.
  EXPECT_EQ(GetSignCTX(nullptr), nullptr);
  EXPECT_EQ(GetMessageProLastError(), 161);
  EXPECT_EQ(AddPSEPrivateKeys(signer_.carrier.c_str(), nullptr), 161);
  EXPECT_NE(Take(GetCertificateSubject(signer_.certificate.c_str())), "<null>");  // information needs no start
  // Restores the start the test began with.
  ASSERT_EQ(PKCS7Init(nullptr, 0), 0);
}

}  // namespace
}  // namespace mespro_test
