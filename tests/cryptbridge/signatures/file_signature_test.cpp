// The file signature checks, and what they leave behind: the certificate
// verify flags that were in force before them.
#include <gmock/gmock.h>

#include <cstring>

#include "signature_fixture.h"

namespace signature_test {
namespace {

using testing::HasSubstr;

class FileSignatures : public SignatureTest {
 protected:
  // A signed file as the provider writes them: the text, its zero, the signature.
  std::string SignedFile(const Credentials& signer, const std::string& name = "signed.dat") {
    // The file lives in the per-test temp directory, so tests never see each other's files.
    const std::string file = temp_.File(name);
    testsupport::WriteBytes(file, TextWithSignature(kText, Sign({signer}, TerminatedText())));
    return file;
  }

  // Every call writes into the same error_ buffer. The tests read error_ right after the call
  // whose message they check.
  std::int32_t VerifyFile(const std::string& file, const Credentials& certificateOwner, const SignerInfo& signer) {
    return Cryptbridge().verifyFileSignature(file.c_str(), certificateOwner.certificate.c_str(), &signer,
                                             error_.text, sizeof error_.text);
  }

  SignerInfo NamedSigner(const Credentials& signer) {
    // The names come from the provider itself, so the record matches the provider's own spelling
    // of issuer, subject and serial.
    const CertificateNames names = NamesOf(signer);
    return SignerRecord(names.issuer, names.subject, names.serial);
  }

  // A directory that holds only the signer's certificate.
  std::string CertificateInDirectoryOf(const Credentials& signer) {
    // create_directories does nothing when the folder exists, and overwrite_existing lets a test
    // call this more than once. The path returned is the copy's, not the folder's.
    std::filesystem::create_directories(temp_.path() / "certificates");
    const std::string copy = temp_.File("certificates/signer.cer");
    std::filesystem::copy_file(signer.certificate, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
  }

  std::int32_t VerifyMode() {
    // Starting at -1 makes a call that writes nothing show up as a wrong mode.
    std::int32_t mode = -1;
    EXPECT_EQ(Cryptbridge().getCertificateVerifyMode(&mode, error_.text, sizeof error_.text), 1);
    return mode;
  }

  ErrorText error_;
};

TEST_F(FileSignatures, VerifiesTheNamedSigner) {
  EXPECT_EQ(VerifyFile(SignedFile(Pki().gost), Pki().gost, NamedSigner(Pki().gost)), kFileVerified) << error_.str();
  EXPECT_EQ(error_.str(), "");
}

TEST_F(FileSignatures, BySerialWhenTheSettingSaysSo) {
  // This reinitializes the provider with the serial-number setting. Start first shuts down the
  // provider that SetUp started.
  Start(true);
  SignerInfo signer = NamedSigner(Pki().gost);
  // Only issuer and serial still match the certificate. The check passing shows the subject is not
  // compared in this mode.
  std::strcpy(signer.subject, "CN=Somebody else");
  EXPECT_EQ(VerifyFile(SignedFile(Pki().gost), Pki().gost, signer), kFileVerified) << error_.str();
}

TEST_F(FileSignatures, SignatureOfAnotherSignerIsNotFound) {
  const CertificateNames rsa = NamesOf(Pki().rsa);
  // The record has no serial, so matching here goes by issuer and subject. Neither matches the
  // gost signature.
  EXPECT_EQ(VerifyFile(SignedFile(Pki().gost), Pki().gost, SignerRecord(rsa.issuer, rsa.subject)), kFileNotVerified);
  EXPECT_THAT(error_.str(), HasSubstr("No digital signature of the sender found with the certificate in the name of"));
  EXPECT_THAT(error_.str(), HasSubstr(rsa.subject));
}

TEST_F(FileSignatures, FailingSignatureOfTheSignerGivesItsDiagnostics) {
  EXPECT_EQ(VerifyFile(SignedFile(Pki().expired), Pki().expired, NamedSigner(Pki().expired)), kFileNotVerified);
  EXPECT_THAT(error_.str(), HasSubstr("Found a digital signature of the sender"));
  EXPECT_THAT(error_.str(), HasSubstr("The certificate has expired"));
}

TEST_F(FileSignatures, FileThatCannotBeReadIsNamed) {
  const std::string missing = temp_.File("missing.dat");
  // A missing file fails when its size is read.
  EXPECT_EQ(VerifyFile(missing, Pki().gost, NamedSigner(Pki().gost)), kFileNotVerified);
  EXPECT_EQ(error_.str(), "Can not get size for file \"" + missing + "\"");

  const std::string directory = temp_.File("directory.dat");
  std::filesystem::create_directory(directory);
  // A directory passes the size step but fails at reading, and the message names the read instead
  // of the size.
  EXPECT_EQ(VerifyFile(directory, Pki().gost, NamedSigner(Pki().gost)), kFileNotVerified);
  EXPECT_EQ(error_.str(), "Can not read content of file \"" + directory + "\"");
}

TEST_F(FileSignatures, FileThatIsNoSignedTextIsNotUsable) {
  const std::string noZero = temp_.File("no-zero.dat");
  testsupport::WriteBytes(noZero, kText);
  // Without a terminating zero, the provider cannot split text from signature.
  EXPECT_EQ(VerifyFile(noZero, Pki().gost, NamedSigner(Pki().gost)), kFileNotUsable);
  EXPECT_EQ(error_.str(), "Wrong format for input data");

  const std::string textOnly = temp_.File("text-only.dat");
  testsupport::WriteBytes(textOnly, TerminatedText());
  // The text and its zero, with nothing after them, give the "no signature" message, not the
  // format message.
  EXPECT_EQ(VerifyFile(textOnly, Pki().gost, NamedSigner(Pki().gost)), kFileNotUsable);
  EXPECT_EQ(error_.str(), "Input data not contain digital_signature");
}

TEST_F(FileSignatures, FromDirectoryHandsOutTheVerifiedSigner) {
  // Blocks the caller already holds are grown, not leaked.
  char* serial = static_cast<char*>(Cryptbridge().allocMemory(1, nullptr, 0, nullptr, nullptr, nullptr, 0));
  char* subject = nullptr;
  char* issuer = nullptr;
  const std::string certificate = CertificateInDirectoryOf(Pki().gost);
  EXPECT_EQ(Cryptbridge().verifyFileSignatureEx(SignedFile(Pki().gost).c_str(), certificate.c_str(), 1, &serial,
                                                &subject, &issuer, error_.text, sizeof error_.text),
            kFileVerified)
      << error_.str();
  const CertificateNames expected = NamesOf(Pki().gost);
  EXPECT_STREQ(serial, expected.serial.c_str());
  EXPECT_STREQ(subject, expected.subject.c_str());
  EXPECT_STREQ(issuer, expected.issuer.c_str());
  // Each block is released with the provider's freeMemory, since the provider allocated or grew
  // it.
  for (char* text : {serial, subject, issuer}) Cryptbridge().freeMemory(text, nullptr, 0, nullptr, nullptr, nullptr, 0);
}

TEST_F(FileSignatures, FromDirectoryNamesTheDirectoryWhenNothingVerifies) {
  // The foreign CA's signer cannot verify, so only the failure message is checked.
  const std::string certificate = CertificateInDirectoryOf(Pki().foreign);
  EXPECT_EQ(Cryptbridge().verifyFileSignatureEx(SignedFile(Pki().foreign).c_str(), certificate.c_str(), 1, nullptr,
                                                nullptr, nullptr, error_.text, sizeof error_.text),
            kFileNotVerified);
  // The message starts with the path that was passed, here the copied certificate's path.
  EXPECT_THAT(error_.str(), testing::StartsWith("Was found signature for certificate from directory \"" + certificate));
}

// A file check changes the process-wide verify flags for itself. Afterwards a
// signature from a CA nobody trusts, whose certificate the check made known,
// must still fail: with the flags left at 0 it would pass unnoticed.
TEST_F(FileSignatures, CheckDataAfterAFileCheckStillChecksTheChain) {
  const std::string file = SignedFile(Pki().foreign);
  // With the chain checked, the foreign CA's signature fails the file check.
  EXPECT_EQ(VerifyFile(file, Pki().foreign, NamedSigner(Pki().foreign)), kFileNotVerified);
  // The same bytes, checked afterwards, must still fail, showing the file check left no trust
  // behind.
  EXPECT_EQ(Check(testsupport::ReadBytes(file)).result, 0);
  // The mode is back to the 1 that Start set.
  EXPECT_EQ(VerifyMode(), 1);
}

TEST_F(FileSignatures, CheckDataAfterAnUncheckedFileCheckStillChecksTheChain) {
  const std::string file = SignedFile(Pki().foreign);
  const std::string certificate = CertificateInDirectoryOf(Pki().foreign);
  // Passing 0 as the third argument makes the same foreign signature pass the file check, unlike
  // the test above.
  ASSERT_EQ(Cryptbridge().verifyFileSignatureEx(file.c_str(), certificate.c_str(), 0, nullptr, nullptr, nullptr,
                                                error_.text, sizeof error_.text),
            kFileVerified)
      << error_.str();
  const CheckOutcome checked = Check(testsupport::ReadBytes(file));
  EXPECT_EQ(checked.result, 0);
  // CheckData still fails it, with its usual verification message, so the unchecked file check
  // changed nothing for later calls.
  EXPECT_THAT(checked.error, HasSubstr("Digital signature verification error"));
  EXPECT_EQ(VerifyMode(), 1);
}

TEST_F(FileSignatures, FlagsTheCallerTurnedOffStayOff) {
  // The verify flags are turned off before the file check.
  ASSERT_EQ(Cryptbridge().setCertificateVerifyMode(0, error_.text, sizeof error_.text), 1);
  const std::string certificate = CertificateInDirectoryOf(Pki().gost);
  EXPECT_EQ(Cryptbridge().verifyFileSignatureEx(SignedFile(Pki().gost).c_str(), certificate.c_str(), 1, nullptr,
                                                nullptr, nullptr, error_.text, sizeof error_.text),
            kFileVerified)
      << error_.str();
  // The file check restores the value that was set before it (0 here), not a fixed 1.
  EXPECT_EQ(VerifyMode(), 0);
}

}  // namespace
}  // namespace signature_test
