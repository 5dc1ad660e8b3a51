// How the key generation gets the carrier's password (given, asked, or the
// remembered one), what it does to a carrier directory that holds keys, and
// its mode that gives an existing carrier a new key and a new password.
#include <gmock/gmock.h>

#include <filesystem>
#include <map>

#include "key_records.h"
#include "key_test.h"
#include "request_files.h"

namespace keytest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// Every file of a directory tree with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
  // Keyed by full path, so two snapshots compare equal only when the same regular files hold the
  // same bytes; directories themselves are not recorded.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) files[entry.path().string()] = FileBytes(entry.path().string());
  }
  return files;
}

// Counts every entry of the carrier's keys folder, whatever its kind; the directory iterator
// throws if that folder does not exist.
std::size_t KeyObjects(const std::string& carrier) {
  const auto keys = std::filesystem::directory_iterator(carrier + "/keys");
  return static_cast<std::size_t>(std::distance(std::filesystem::begin(keys), std::filesystem::end(keys)));
}

class KeyCarrierModesTest : public KeyTest {
 protected:
  // A new carrier with one key, its password given.
  void MakeCarrier(const std::string& password, std::int32_t flags = kKeyGenConfirmPassword) {
    const KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, carrier_, password);
    // On failure this ASSERT leaves only the helper; the calling test goes on.
    ASSERT_EQ(Generate(&record, flags), kKeyGenDone) << err_.str();
  }

  std::string RequestKey(const std::string& requestFile) {
    // Prints only the request's public key through the gost engine, so two requests can be
    // compared by their key alone.
    const testpki::CommandResult key = testpki::RunOpenSsl({"req", "-engine", "gost", "-in", requestFile, "-noout",
                                                            "-pubkey"});
    EXPECT_EQ(key.exit_code, 0) << key.output;
    return key.output;
  }

  const std::string carrier_ = dir_.File("carrier");
};

TEST_F(KeyCarrierModesTest, PasswordLeftToTheLibraryIsAskedTwiceAndAgainToOpenTheCarrier) {
  Start();
  // The first two answers enter and confirm the new password and the third opens the carrier, so
  // three prompts are shown in all.
  dialogs_.Queue({"ok typed secret", "ok typed secret", "ok typed secret"});
  const KeyGenParams record = KeyGenRecord(kKeyGenParamsTag, carrier_);
  ASSERT_EQ(Generate(&record), kKeyGenDone) << err_.str();
  EXPECT_THAT(ShownTexts(), SizeIs(3));
  EXPECT_EQ(KeyObjects(carrier_), 1u);
  EXPECT_TRUE(OpensWith(carrier_, "typed secret"));
}

TEST_F(KeyCarrierModesTest, PasswordsThatDifferMakeNoCarrier) {
  Start();
  // The two answers differ, so the confirmation fails and no carrier folder is left behind.
  dialogs_.Queue({"ok one secret", "ok another secret"});
  const KeyGenParams record = KeyGenRecord(kKeyGenParamsTag, carrier_);
  EXPECT_EQ(Generate(&record), kKeyGenFailed);
  EXPECT_EQ(err_.str(), "Error creating the key carrier");
  EXPECT_FALSE(std::filesystem::exists(carrier_));
}

TEST_F(KeyCarrierModesTest, CancelledPromptFailsAndTheNextCallAsksAgain) {
  Start();
  dialogs_.Queue({"cancel"});
  // This tag has a password field, but it is left empty here, so the library still prompts.
  const KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, carrier_);
  EXPECT_EQ(Generate(&record), kKeyGenFailed);
  EXPECT_EQ(err_.str(), "The process was interrupted");
  EXPECT_FALSE(std::filesystem::exists(carrier_));

  dialogs_.Queue({"ok second try", "ok second try", "ok second try"});
  EXPECT_EQ(Generate(&record), kKeyGenDone) << err_.str();
  // One cancelled prompt from the first call plus three from this one: shown dialogs add up across
  // calls.
  EXPECT_THAT(ShownTexts(), SizeIs(4));
}

TEST_F(KeyCarrierModesTest, RememberedPasswordOfTheCarrierIsTakenWithoutAsking) {
  Start();
  MakeCarrier("remembered secret");
  KeyGenParams record = KeyGenRecord(kKeyGenParamsCachedPasswordTag, carrier_);
  // Set so the call takes the password remembered from MakeCarrier instead of asking.
  record.useCachedPassword = 1;
  // The carrier already holds a key from MakeCarrier, so overwriting must be asked for, as the
  // refusal test below shows.
  ASSERT_EQ(Generate(&record, kKeyGenConfirmPassword | kKeyGenOverwrite), kKeyGenDone) << err_.str();
  EXPECT_THAT(ShownTexts(), IsEmpty());
  EXPECT_TRUE(OpensWith(carrier_, "remembered secret"));
}

// Remembered passwords are found by carrier path without regard to case, as
// on the file systems the settings come from.
TEST_F(KeyCarrierModesTest, RememberedPasswordIsFoundForThePathWrittenInAnotherCase) {
  Start();
  MakeCarrier("remembered secret");
  const std::string otherCase = dir_.File("CARRIER");
  KeyGenParams record = KeyGenRecord(kKeyGenParamsCachedPasswordTag, otherCase);
  record.useCachedPassword = 1;
  // There is no overwrite flag here, and the call still succeeds without asking.
  ASSERT_EQ(Generate(&record), kKeyGenDone) << err_.str();
  EXPECT_THAT(ShownTexts(), IsEmpty());
  EXPECT_TRUE(OpensWith(otherCase, "remembered secret"));
}

TEST_F(KeyCarrierModesTest, CarrierThatHoldsKeysIsLeftAloneUnlessOverwritingIsAsked) {
  Start();
  const std::string firstRequest = dir_.File("first.req");
  const CertRequestParams first = NamedRequest(kRequestWithNewKeys, firstRequest);
  KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, carrier_, "old secret");
  AskForRequest(record, &first);
  ASSERT_EQ(Generate(&record), kKeyGenDone) << err_.str();
  // Taken after the first key, to show that the refused call below changes no byte.
  const auto before = Snapshot(carrier_);

  const std::string secondRequest = dir_.File("second.req");
  const CertRequestParams second = NamedRequest(kRequestWithNewKeys, secondRequest);
  record = KeyGenRecord(kKeyGenParamsWithPasswordTag, carrier_, "new secret");
  AskForRequest(record, &second);
  // Without kKeyGenOverwrite the call stops with its own code before writing anything, as the
  // unchanged snapshot and the missing request file show.
  EXPECT_EQ(Generate(&record), kKeyGenCarrierHoldsKeys);
  EXPECT_EQ(err_.str(), "Key objects already exist in the given directory");
  EXPECT_EQ(Snapshot(carrier_), before);
  EXPECT_FALSE(std::filesystem::exists(secondRequest));

  // The same record with overwriting allowed. There is still one key object, so the old key is
  // replaced, and the new request holds another public key.
  ASSERT_EQ(Generate(&record, kKeyGenConfirmPassword | kKeyGenOverwrite), kKeyGenDone) << err_.str();
  EXPECT_EQ(KeyObjects(carrier_), 1u);
  EXPECT_NE(RequestKey(secondRequest), RequestKey(firstRequest));
  EXPECT_TRUE(OpensWith(carrier_, "new secret"));
}

TEST_F(KeyCarrierModesTest, ChangingModeAddsAKeyAndSetsTheNewPassword) {
  Start();
  MakeCarrier("old secret");
  // The carrier is changed in a fresh session, where the library asks first for the old password
  // and then for the new one, both with kChangeWording.
  Stop();
  Start();
  dialogs_.Queue({"ok old secret", "ok new secret"});
  const KeyGenParams record = KeyGenRecord(kKeyGenParamsTag, carrier_);
  ASSERT_EQ(Generate(&record, kKeyGenChangePassword), kKeyGenDone) << err_.str();
  EXPECT_THAT(ShownTexts(), ElementsAre(kChangeWording, kChangeWording));
  // Two key objects: this mode adds a key to the carrier instead of replacing the one already
  // there.
  EXPECT_EQ(KeyObjects(carrier_), 2u);
  EXPECT_TRUE(TemporaryLeftovers().empty());
  EXPECT_TRUE(OpensWith(carrier_, "new secret"));
  EXPECT_FALSE(OpensWith(carrier_, "old secret"));
}

TEST_F(KeyCarrierModesTest, FailedChangeLeavesTheOldPasswordAndNoBackup) {
  Start();
  MakeCarrier("old secret");
  Stop();
  Start();
  // The old password is accepted, then the prompt for the new one is cancelled.
  dialogs_.Queue({"ok old secret", "cancel"});
  const KeyGenParams record = KeyGenRecord(kKeyGenParamsTag, carrier_);
  EXPECT_EQ(Generate(&record, kKeyGenChangePassword), kKeyGenFailed);
  EXPECT_EQ(err_.str(), "The process was interrupted");
  EXPECT_TRUE(TemporaryLeftovers().empty());
  EXPECT_TRUE(OpensWith(carrier_, "old secret"));
}

TEST_F(KeyCarrierModesTest, KeyFileWithItsOwnPasswordIsAskedForByName) {
  Start();
  const testpki::Credentials ca = testpki::MakeCa(dir_.path(), "ca", testpki::KeyKind::kGost512);
  const std::string requestFile = dir_.File("user.req");
  const CertRequestParams request = NamedRequest(kRequestWithNewKeys, requestFile);
  KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, carrier_, "carrier secret");
  // keyFile names the key inside the carrier, and keyOption gives that key a password of its own,
  // apart from the carrier's.
  SetText(record.keyFile, "signing.key");
  SetText(record.keyOption, "key secret");
  AskForRequest(record, &request);
  ASSERT_EQ(Generate(&record), kKeyGenDone) << err_.str();
  const std::string keyFile = carrier_ + "/keys/signing.key";
  ASSERT_TRUE(std::filesystem::exists(keyFile));
  const std::string certificate = dir_.File("user.cer");
  const testpki::CommandResult issued = IssueCertificate(requestFile, ca.certificate, ca.key, certificate);
  ASSERT_EQ(issued.exit_code, 0) << issued.output;
  // The settings name the key file, so signing opens it and asks for its password by file name.
  WriteSettings(SigningSettings(carrier_, certificate, keyFile));

  Stop();
  Start();
  // The answers follow the order of the prompts: the carrier's password first, then the key
  // file's.
  dialogs_.Queue({"ok carrier secret", "ok key secret"});
  const CpdCryptoContext signing = NewSigningContext();
  ASSERT_NE(signing, nullptr) << err_.str();
  EXPECT_EQ(FreeContext(signing), 1);
  EXPECT_THAT(ShownTexts(),
              ElementsAre("Enter password for key container", "Enter password for key from \"signing.key\""));
}

}  // namespace
}  // namespace keytest
