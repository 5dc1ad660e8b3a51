// Key carriers made, opened, copied, erased and re-protected through the library.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "mespro_fixture.h"
#include "pse/key_carrier.h"

namespace mespro_test {
namespace {

namespace fs = std::filesystem;

// The key prompt answers from a list; each question is recorded with its ask_again flag.
std::vector<std::string> key_prompt_answers;
// Each entry is the name GetKeyFileNameForPassword reported during the prompt, paired with the
// ask_again flag. These are globals because the callbacks get no user data, so tests clear them
// before use.
std::vector<std::pair<std::string, int>> key_prompt_questions;

// Answers are used front first, so the list's order is the order of the prompts. With no answer
// left, or with one that would not fit together with its terminator, it returns -1. For example,
// size 16 takes "brand new" (9 characters, 10 bytes copied, returns 9) but refuses a 16-character
// answer.
int AnswerKeyPrompt(char* buffer, int size, int ask_again) {
  key_prompt_questions.emplace_back(GetKeyFileNameForPassword(), ask_again);
  if (key_prompt_answers.empty() || static_cast<int>(key_prompt_answers.front().size()) >= size) return -1;
  std::string answer = key_prompt_answers.front();
  key_prompt_answers.erase(key_prompt_answers.begin());
  std::memcpy(buffer, answer.c_str(), answer.size() + 1);
  return static_cast<int>(answer.size());
}

// Asks for another attempt only after status 107, which a wrong key password gives below; any
// other status is left to fail.
int RetryKey(int status, const char*) { return status == 107 ? 1 : 0; }

std::string carrier_prompted_for;

// Records which carrier the prompt was about and cancels by returning -1.
int CancelPrompt(char*, int) {
  carrier_prompted_for = GetKeyFileNameForPassword();
  return -1;
}

// Joins every regular file under the directory, recursively, into one string, so a single find
// searches all stored bytes.
std::string AllBytesUnder(const fs::path& directory) {
  std::string all;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) all += testsupport::ReadBytes(entry.path().string());
  }
  return all;
}

using KeyCarrierApi = MessageProTest;

// A carrier with two keys, the second with its own password, must hold neither key's DER tail nor
// either password as plain bytes.
TEST_F(KeyCarrierApi, HoldsNoPrivateKeyInTheClear) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kGost512);
  CarrierKey own = MakeCarrierKey("own", "GOST3410-2012-512-A-ParamSet", ca, 11);
  ASSERT_EQ(NewKeysGenerationEx(own.carrier.c_str(), nullptr, "second.key", "own key password", nullptr), 0);

  // The test reads the keys back with the carrier format itself to know what to look for.
  pse::KeyCarrier carrier = pse::KeyCarrier::Open(own.carrier, pse::SecretFromText(kCarrierPassword));
  std::string stored = AllBytesUnder(own.carrier);
  ASSERT_EQ(carrier.KeyFiles().size(), 2u);
  pse::SecretBytes own_password = pse::SecretFromText("own key password");
  for (const fs::path& file : carrier.KeyFiles()) {
    // Only second.key has its own password; the other key opens with the carrier password alone.
    pse::KeyPtr key = carrier.LoadKey(file, file.filename() == "second.key" ? &own_password : nullptr);
    unsigned char* der = nullptr;
    // With *der null, i2d_PrivateKey allocates the encoding, which OPENSSL_free releases.
    int size = i2d_PrivateKey(key.get(), &der);
    std::string encoded(reinterpret_cast<char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    // The last 64 bytes of each encoding must not appear anywhere in the stored files.
    EXPECT_EQ(stored.find(encoded.substr(encoded.size() - 64)), std::string::npos) << file;
  }
  EXPECT_EQ(stored.find(kCarrierPassword), std::string::npos);
  EXPECT_EQ(stored.find("own key password"), std::string::npos);
}

// Generation with last argument 1 must create each of these entries the provider looks for.
TEST_F(KeyCarrierApi, HasTheFilesTheProviderChecks) {
  std::string carrier = File("pse");
  ASSERT_EQ(PSE_Generation(carrier.c_str(), nullptr, "pw", 1), 0);
  for (const char* name : {"keys", "kek.opq", "masks.db3", "mk.db3", "rand.opq"}) {
    EXPECT_TRUE(fs::exists(fs::path(carrier) / name)) << name;
  }
}

TEST_F(KeyCarrierApi, RefusesToOverwriteKeyObjects) {
  // A trailing backslash still names the same directory, as the reads of pse/mk.db3 show.
  std::string carrier = File("pse") + "\\";
  ASSERT_EQ(PSE_Generation(carrier.c_str(), nullptr, "pw", 1), 0);
  std::string before = testsupport::ReadBytes(File("pse/mk.db3"));
  // Generating over an existing carrier fails with 180 and leaves mk.db3 untouched; generation
  // succeeds again only after PSE_Erase has removed the directory.
  EXPECT_EQ(PSE_Generation(carrier.c_str(), nullptr, "other", 1), 180);
  EXPECT_EQ(testsupport::ReadBytes(File("pse/mk.db3")), before);
  EXPECT_EQ(PSE_Erase(carrier.c_str()), 0);
  EXPECT_FALSE(fs::exists(File("pse")));
  EXPECT_EQ(PSE_Generation(carrier.c_str(), nullptr, "other", 1), 0);
}

TEST_F(KeyCarrierApi, WrongOrCancelledPasswordDoesNotOpen) {
  std::string carrier = File("pse");
  // This password differs from kCarrierPassword, which the fixture's prompt answers, so opening
  // through the prompt fails with 169 and sets the same last error.
  ASSERT_EQ(PSE_Generation(carrier.c_str(), nullptr, "not the prompt's", 0), 0);
  EXPECT_EQ(PKCS7Init(carrier.c_str(), 0), 169);
  EXPECT_EQ(GetMessageProLastError(), 169);
  SetPSEPasswordCallbackFun(CancelPrompt);
  // A cancelled prompt gives 184. The prompt sees the path as it was passed, trailing backslash
  // included, and the name is cleared once the prompt is over.
  EXPECT_EQ(PKCS7Init((carrier + "\\").c_str(), 0), 184);
  EXPECT_EQ(carrier_prompted_for, carrier + "\\");
  EXPECT_STREQ(GetKeyFileNameForPassword(), "");
  // Given directly, the password needs no prompt.
  EXPECT_EQ(AddPSEPrivateKeyEx(carrier.c_str(), "not the prompt's", nullptr, nullptr), 0);
}

TEST_F(KeyCarrierApi, TokenPathsAreRefused) {
  // Each path of these forms is refused with 202 by opening, by generation and by key loading
  // alike.
  for (const char* token : {"etoken:\\", "rutoken:/", "pkcs11:\\slot1", "ibutton:/"}) {
    EXPECT_EQ(PKCS7Init(token, 0), 202) << token;
    EXPECT_EQ(PSE_Generation(token, nullptr, "pw", 1), 202) << token;
    EXPECT_EQ(AddPSEPrivateKeys(token, nullptr), 202) << token;
  }
}

TEST_F(KeyCarrierApi, DamagedCarrierGivesAStatusNotACrash) {
  std::string carrier = File("pse");
  ASSERT_EQ(PSE_Generation(carrier.c_str(), nullptr, kCarrierPassword, 0), 0);
  // A truncated mk.db3, and then a missing kek.opq, must each give status 168 when opening.
  testsupport::WriteBytes(File("pse/mk.db3"), "TRMK0001 too short");
  EXPECT_EQ(PKCS7Init(carrier.c_str(), 0), 168);
  fs::remove(File("pse/kek.opq"));
  EXPECT_EQ(PKCS7Init(carrier.c_str(), 0), 168);
}

TEST_F(KeyCarrierApi, PasswordChangeWithPromptsKeepsTheKeys) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kRsa);
  CarrierKey own = MakeCarrierKey("own", "RSA-2048", ca, 12);
  SetKeysPasswordCallbackFun(AnswerKeyPrompt);
  key_prompt_answers = {"brand new"};
  key_prompt_questions.clear();
  // With both passwords null, the key prompt is asked once, naming the carrier with ask_again 1,
  // and its answer becomes the new password.
  ASSERT_EQ(PSE_ChangePassword(own.carrier.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(key_prompt_questions, (std::vector<std::pair<std::string, int>>{{own.carrier, 1}}));

  // Ends the session in which MakeCarrierKey loaded the key and starts one with no carrier, so the
  // key has to be loaded again from the changed files.
  ASSERT_EQ(PKCS7Final(), 0);
  ASSERT_EQ(PKCS7Init(nullptr, 0), 0);
  // The old password now fails with 169 and the new one opens the carrier; a match result of 1
  // means the key still belongs to the certificate.
  EXPECT_EQ(AddPSEPrivateKeyEx(own.carrier.c_str(), kCarrierPassword, nullptr, nullptr), 169);
  EXPECT_EQ(AddPSEPrivateKeyEx(own.carrier.c_str(), "brand new", nullptr, nullptr), 0);
  EXPECT_EQ(CertAndPSEPrivateKeysMatch(own.certificate.c_str(), own.carrier.c_str(), nullptr), 1);
}

TEST_F(KeyCarrierApi, BackupCopyRestoresAFailedChange) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kRsa);
  CarrierKey own = MakeCarrierKey("own", "RSA-2048", ca, 13);
  // mkdtemp replaces the XXXXXX in place and creates the directory, so the copy goes into an
  // existing empty directory.
  std::string pattern = (fs::temp_directory_path() / "PSEXXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  std::string backup = pattern;
  // Backing up, changing the password and then copying the backup over the carrier brings the old
  // password back.
  ASSERT_EQ(PSE_Copy(own.carrier.c_str(), nullptr, backup.c_str(), nullptr), 0);
  ASSERT_EQ(PSE_ChangePassword(own.carrier.c_str(), kCarrierPassword, "changed"), 0);
  ASSERT_EQ(PSE_Copy(backup.c_str(), nullptr, own.carrier.c_str(), nullptr), 0);
  // Erase removes the backup directory itself, not just its contents.
  ASSERT_EQ(PSE_Erase(backup.c_str()), 0);
  EXPECT_FALSE(fs::exists(backup));

  ASSERT_EQ(PKCS7Final(), 0);
  // Opens through the fixture's prompt, which answers kCarrierPassword, so this succeeds only if
  // the old password came back.
  ASSERT_EQ(PKCS7Init(own.carrier.c_str(), 0), 0);
  EXPECT_EQ(CertAndPSEPrivateKeysMatch(own.certificate.c_str(), own.carrier.c_str(), nullptr), 1);
}

TEST_F(KeyCarrierApi, KeyMatchTellsAMismatchFromAFailure) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kRsa);
  CarrierKey own = MakeCarrierKey("own", "RSA-2048", ca, 14);
  testpki::Credentials other = testpki::Issue(ca, temp_.path(), "other", testpki::KeyKind::kRsa, 15);
  pse::KeyCarrier carrier = pse::KeyCarrier::Open(own.carrier, pse::SecretFromText(kCarrierPassword));
  std::string key_file = carrier.KeyFiles().front().string();

  // 1 is a match. A mismatch gives 0 with last error 0, while a failure such as a missing key file
  // gives 0 with a positive last error, so callers must read the last error to tell the two apart.
  EXPECT_EQ(CertAndPSEPrivateKeyMatch(own.certificate.c_str(), own.carrier.c_str(), key_file.c_str()), 1);
  EXPECT_EQ(CertAndPSEPrivateKeyMatch(other.certificate.c_str(), own.carrier.c_str(), key_file.c_str()), 0);
  EXPECT_EQ(GetMessageProLastError(), 0);
  EXPECT_EQ(CertAndPSEPrivateKeyMatch(own.certificate.c_str(), own.carrier.c_str(), File("missing.key").c_str()), 0);
  EXPECT_GT(GetMessageProLastError(), 0);

  std::string certificate = testsupport::ReadBytes(own.certificate);
  std::string object = testsupport::ReadBytes(key_file);
  // The buffer form takes the certificate bytes and the key object bytes instead of paths.
  EXPECT_EQ(CertAndPSEPrivateKeyMatchBufferEx(certificate.data(), static_cast<int>(certificate.size()), own.carrier.c_str(),
                                              nullptr, object.data(), static_cast<int>(object.size()), nullptr),
            1);
}

TEST_F(KeyCarrierApi, KeyFileHoldingAnotherKeyIsRefused) {
  std::string carrier = File("pse");
  ASSERT_EQ(PSE_Generation(carrier.c_str(), nullptr, kCarrierPassword, 0), 0);
  ASSERT_EQ(SetNewKeysAlgorithm("ECDSA-P256"), 0);
  ASSERT_EQ(ResetDistinguishedName(), 0);
  ASSERT_EQ(SetCommonName("Petrov"), 0);
  ASSERT_EQ(NewKeysGenerationEx(carrier.c_str(), nullptr, "a.key", nullptr, nullptr), 0);
  ASSERT_EQ(NewKeysGenerationEx(carrier.c_str(), nullptr, "b.key", nullptr, nullptr), 0);
  // Swaps the contents of a.key and b.key, so each file holds the other key under its own name.
  std::string a = testsupport::ReadBytes(File("pse/keys/a.key"));
  testsupport::WriteBytes(File("pse/keys/a.key"), testsupport::ReadBytes(File("pse/keys/b.key")));
  testsupport::WriteBytes(File("pse/keys/b.key"), a);

  // A fresh session with no carrier, so nothing is kept from generation.
  ASSERT_EQ(PKCS7Final(), 0);
  ASSERT_EQ(PKCS7Init(nullptr, 0), 0);
  // Making a request from the swapped a.key fails with 107, and no request file is left behind.
  EXPECT_EQ(MakePSECertificateRequestEx(File("a.req").c_str(), carrier.c_str(), "a.key", nullptr, nullptr, 0, nullptr,
                                        nullptr),
            107);
  EXPECT_FALSE(fs::exists(File("a.req")));
  // Loading b.key fails the same way, and backslashes in the key file path are accepted.
  EXPECT_EQ(AddPSEPrivateKeyEx(carrier.c_str(), nullptr, (carrier + "\\keys\\b.key").c_str(), nullptr), 107);
}

TEST_F(KeyCarrierApi, KeyWithItsOwnPasswordAsksThroughTheKeyPrompt) {
  std::string carrier = File("pse");
  ASSERT_EQ(PSE_Generation(carrier.c_str(), nullptr, kCarrierPassword, 0), 0);
  ASSERT_EQ(SetNewKeysAlgorithm("ECDSA-P256"), 0);
  ASSERT_EQ(NewKeysGenerationEx(carrier.c_str(), nullptr, "guarded.key", "key secret", nullptr), 0);
  // This exact text is passed as the key file and is also what GetKeyFileNameForPassword must
  // report during the prompt.
  std::string key_file = carrier + "/keys/guarded.key";

  ASSERT_EQ(PKCS7Final(), 0);
  ASSERT_EQ(PKCS7Init(carrier.c_str(), 0), 0);
  // An explicit wrong key password gives 107; the right one loads the key.
  EXPECT_EQ(AddPSEPrivateKeyEx(carrier.c_str(), nullptr, key_file.c_str(), "wrong"), 107);
  EXPECT_EQ(AddPSEPrivateKeyEx(carrier.c_str(), nullptr, key_file.c_str(), "key secret"), 0);

  // Asked for, answered wrongly, offered to the error handler, asked again.
  SetKeysPasswordCallbackFun(AnswerKeyPrompt);
  SetPrivateKeyErrorCallbackFun(RetryKey);
  key_prompt_answers = {"guess", "key secret"};
  key_prompt_questions.clear();
  // Two answers for two questions: "guess" gets 107, RetryKey turns that into a retry, and "key
  // secret" loads the key.
  EXPECT_EQ(AddPSEPrivateKeyEx(carrier.c_str(), nullptr, key_file.c_str(), nullptr), 0);
  EXPECT_EQ(key_prompt_questions, (std::vector<std::pair<std::string, int>>{{key_file, 0}, {key_file, 1}}));

  key_prompt_answers.clear();
  // With no answers left, the prompt returns -1, which gives 184 just as a cancelled carrier
  // prompt does.
  EXPECT_EQ(AddPSEPrivateKeyEx(carrier.c_str(), nullptr, key_file.c_str(), nullptr), 184);
}

}  // namespace
}  // namespace mespro_test
