// Contexts that cannot be made: no context, and one message that says why,
// with the names of the files concerned.
#include <deque>
#include <functional>

#include "context_callbacks.h"
#include "context_fixture.h"

namespace contexttest {
namespace {

// What a case's arrangement hands back to the test: the call to make a context with, the exact
// error text expected, and whether a carrier password dialog must be queued because the provider
// opens the carrier before it refuses.
struct Refusal {
  ContextCall call;
  std::string message;
  bool opensCarrier = false;  // the carrier's password is asked before the refusal
};

// Declared ahead so that FailureCase can take a MakingFailures& in its arrangement before the
// fixture class is defined.
class MakingFailures;

// One refusal scenario: name labels the test instance and its printout, and arrange runs inside
// the test body, after SetUp, so it can change settings, make keys and records on the fixture and
// then return the matching Refusal.
struct FailureCase {
  const char* name;
  std::function<Refusal(MakingFailures&)> arrange;
};

// Lets gtest print a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// Data, not code: what a wrong callback address points to.
const int kNotCode = 0;

// Each case's arrangement runs against a freshly started provider, so settings and keys set by one
// case never reach another.
class MakingFailures : public ContextTest, public testing::WithParamInterface<FailureCase> {
 public:
  // ASSERT_NO_FATAL_FAILURE stops the test here when the provider cannot start, instead of running
  // the case against nothing.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProvider()); }

  // For the cases' arrangements.
  using ContextTest::Ca;
  using ContextTest::ConfigureEncryption;
  using ContextTest::ConfigureSigning;
  using ContextTest::SetSetting;

  // Keys are made lazily, on first use in a test, and kept in the fixture's optionals, so several
  // calls within one case all return the same carrier and certificate.
  const CarrierKey& Own() { return Made(own_, {.name = "alice", .serial = 1}); }
  const CarrierKey& Other() { return Made(other_, {.name = "bob", .serial = 2}); }
  // A key in a file of its own, without and with a password of its own.
  const CarrierKey& WithKeyFile() { return Made(keyFile_, {.name = "dave", .serial = 3, .keyFile = "dave.key"}); }
  // Like WithKeyFile, but the key file is closed by a password of its own, separate from the
  // carrier password, which the key-password cases need.
  const CarrierKey& WithKeyPassword() {
    return Made(keyPassword_, {.name = "carol", .serial = 4, .keyFile = "carol.key", .keyPassword = "key password"});
  }

  // The deque keeps each record at its place as more are added, so a pointer handed out for an
  // earlier record stays usable while a case adds another; the records live until the fixture
  // ends.
  const void* Record(std::int32_t tag, const RecordFields& fields) { return records_.emplace_back(tag, fields).get(); }
  // Only builds a path inside the test's folder; the file need not exist, which the "not found"
  // cases rely on.
  std::string InFolder(const char* name) const { return dir_.File(name); }
  // The folder as a plain string, the form the provider's messages quote it in.
  std::string Folder() const { return dir_.path().string(); }

  // Public so that case lambdas can set the callback's result and text and pass its address as the
  // callback argument.
  CallbackProbe probe_;

 private:
  // Creates the key through Carrier only while the optional is empty. Otherwise it returns the
  // cached key, so Own() named twice in one case means one carrier, not two.
  const CarrierKey& Made(std::optional<CarrierKey>& key, const KeySpec& wanted) {
    if (!key) key = Carrier(wanted);
    return *key;
  }

  // One slot per kind of key; each stays empty unless the case asks for that key.
  std::optional<CarrierKey> own_, other_, keyFile_, keyPassword_;
  std::deque<ParamsRecord> records_;
};

// The arrangement runs first because it may write settings and create files that the making reads.
// Only then is the dialog queued and the context made.
TEST_P(MakingFailures, MakesNothingAndSaysWhy) {
  const Refusal refusal = GetParam().arrange(*this);
  // The provider asks for the carrier password before it finds the mismatch, so the answer must be
  // waiting in the queue.
  if (refusal.opensCarrier) dialogs_.Queue({kTypeCarrierPassword});
  // A refused making must return no context at all, not a half-made one.
  EXPECT_EQ(MakeContext(refusal.call), nullptr);
  // The whole error text is compared, so the helpers below must match the provider's wording
  // character for character.
  EXPECT_EQ(err_.str(), refusal.message);
  // An opensCarrier case whose queued dialog was never used fails here, so the flag is checked
  // both ways.
  EXPECT_TRUE(dialogs_.Queued().empty());
}

// The carrier path as the provider keeps and names it: with a closing backslash.
std::string CarrierText(const CarrierKey& key) { return key.carrier + "\\"; }

// The file is quoted by name alone and the folder separately. For example, a certificate in the
// folder called "gone.cer" gives file "gone.cer" and directory Folder().
std::string SigningCertificateNotFound(const std::string& file, const std::string& directory) {
  return "Digital signature certificate file \"" + file +
         "\" was not found. Check content and access rights for directory for directory \"" + directory + "\".";
}
// Used when the certificate's folder does not exist; the message names that missing folder itself,
// not its parent.
std::string SigningCertificateDirectoryMissing(const std::string& file, const std::string& directory) {
  return "Digital signature certificate file \"" + file + "\" was not found because directory \"" + directory +
         "\" not exist. Check presence and access rights for directory.";
}
// Same shape as the signing text, for the cipher settings, which the decryption and encryption
// cases use.
std::string CipherCertificateNotFound(const std::string& file, const std::string& directory) {
  return "Cipher key certificate file \"" + file +
         "\" was not found. Check content and access rights for directory for directory \"" + directory + "\".";
}
std::string CipherCertificateDirectoryMissing(const std::string& file, const std::string& directory) {
  return "Cipher key certificate file \"" + file + "\" was not found because directory \"" + directory +
         "\" not exist. Check presence and access rights for directory.";
}
// The carrier is quoted through CarrierText, so its path ends with a backslash in the expected
// text.
std::string NotMatchingCarrier(const std::string& certificate, const CarrierKey& carrier) {
  return "Certificate from file \"" + certificate +
         "\" not correspond to any secret key from from root key carrier directory \"" + CarrierText(carrier) + "\".";
}
// Names the key file instead of a carrier, and ends without a full stop, just as it is compared.
std::string NotMatchingKeyFile(const std::string& certificate, const std::string& keyFile) {
  return "Certificate from file \"" + certificate + "\" not correspond to secret key from file \"" + keyFile + "\"";
}

// Fixed text with no path in it, because no file name was configured to quote.
constexpr char kSigningCertificateNotSet[] =
    "Digital signature certificate file name was not set. Check current digital signature settings.";
constexpr char kCipherCertificateNotSet[] =
    "Cipher key certificate file name was not set. Check current cipher settings.";

// The last lambda names each instance after its case, so case names must be unique and usable as
// gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakingFailures,
    testing::Values(
        FailureCase{"UnknownInitializationKind",
                    [](MakingFailures&) {
                      // An initialization kind the provider does not support; the number comes
                      // back quoted in the message.
                      return Refusal{{.usage = kUsageSign, .kind = 3},
                                     "Crypto context initialization mode '3' not supported"};
                    }},
        FailureCase{"UsageSeven",
                    [](MakingFailures&) {
                      // A usage value outside the supported ones, refused before any kind or
                      // record is looked at.
                      return Refusal{{.usage = 7}, "Crypto context usage mode '7' not supported"};
                    }},
        FailureCase{"RecordOfUnknownTag",
                    [](MakingFailures& t) {
                      // A record is given, but its tag is not one the provider accepts, so it
                      // reports wrong initialization parameters.
                      return Refusal{{.usage = kUsageCheck, .kind = kFromRecord, .record = t.Record(2032009, {})},
                                     "Wrong initialization params for chiper crypto context was set"};
                    }},
        FailureCase{"NoRecord",
                    [](MakingFailures&) {
                      // From-record kind with no record at all gives the same text as a record of
                      // the wrong tag.
                      return Refusal{{.usage = kUsageEncrypt, .kind = kFromRecord},
                                     "Wrong initialization params for chiper crypto context was set"};
                    }},
        FailureCase{"CallbackAddressOfData",
                    [](MakingFailures& t) {
                      // The callback address points at a data constant rather than a function;
                      // this gives the same refusal as no callback at all.
                      return Refusal{{.usage = kUsageCheck,
                                      .kind = kThroughCallback,
                                      .callback = const_cast<int*>(&kNotCode),
                                      .callbackArgument = &t.probe_},
                                     "Wrong callback function address was set"};
                    }},
        FailureCase{"NoCallback",
                    [](MakingFailures&) {
                      // No callback address is given, so the through-callback kind has nothing to
                      // call.
                      return Refusal{{.usage = kUsageCheck, .kind = kThroughCallback},
                                     "Wrong callback function address was set"};
                    }},
        FailureCase{"CallbackThenRecordOfUnknownTag",
                    [](MakingFailures& t) {
                      // With a real callback address, the refusal comes instead from the
                      // accompanying record of tag 0, reported as wrong output parameters of the
                      // callback.
                      return Refusal{{.usage = kUsageSign,
                                      .kind = kThroughCallback,
                                      .record = t.Record(0, {}),
                                      .callback = CallbackAddress(),
                                      .callbackArgument = &t.probe_},
                                     "Wrong output params in callback function was set"};
                    }},
        FailureCase{"CallbackRefusingWithItsText",
                    [](MakingFailures& t) {
                      // The probe returns 0 together with its own text. That text becomes the
                      // provider's error message word for word.
                      t.probe_ = {.result = 0, .text = "no parameters today"};
                      return Refusal{{.usage = kUsageCheck,
                                      .kind = kThroughCallback,
                                      .record = t.Record(kContextParamsTag, {}),
                                      .callback = CallbackAddress(),
                                      .callbackArgument = &t.probe_},
                                     "no parameters today"};
                    }},
        FailureCase{"CallbackRefusingSilently",
                    [](MakingFailures& t) {
                      // A result of 0 with no text of its own falls back to the provider's generic
                      // text about output parameters.
                      t.probe_ = {.result = 0};
                      return Refusal{{.usage = kUsageCheck,
                                      .kind = kThroughCallback,
                                      .record = t.Record(kContextParamsTag, {}),
                                      .callback = CallbackAddress(),
                                      .callbackArgument = &t.probe_},
                                     "Wrong output params in callback function was set"};
                    }},
        FailureCase{"DecryptionThroughCallbackThenRecordOfUnknownTag",
                    [](MakingFailures& t) {
                      // Decryption takes the same path as signing: a callback with a record of a
                      // tag it does not accept is refused alike.
                      return Refusal{{.usage = kUsageDecrypt,
                                      .kind = kThroughCallback,
                                      .record = t.Record(1001, {}),
                                      .callback = CallbackAddress(),
                                      .callbackArgument = &t.probe_},
                                     "Wrong output params in callback function was set"};
                    }},
        FailureCase{"SigningWithoutCarrier",
                    [](MakingFailures&) { return Refusal{{.usage = kUsageSign}, "Key carrier PSE path undefined"}; }},
        FailureCase{"DecryptionWithoutCarrier",
                    [](MakingFailures& t) {
                      // A certificate alone is not enough for decryption; with no carrier in the
                      // record or the settings, the carrier path is reported undefined.
                      return Refusal{{.usage = kUsageDecrypt,
                                      .kind = kFromRecord,
                                      .record = t.Record(kContextParamsTag, {.certificate = t.Own().certificate})},
                                     "Key carrier PSE path undefined"};
                    }},
        FailureCase{"CarrierThatIsNone",
                    [](MakingFailures& t) {
                      // The carrier path names a folder entry that was never created. That is
                      // reported as a corrupted carrier rather than a missing path.
                      t.SetSetting(kSignSection, "pse_path", t.InFolder("nothing"));
                      return Refusal{{.usage = kUsageSign},
                                     "Key carrier structure is corrupted. Please, generate new keys."};
                    }},
        FailureCase{"SigningCertificateNotSet",
                    [](MakingFailures& t) {
                      // The carrier is found, but no signing certificate file name is configured.
                      t.SetSetting(kSignSection, "pse_path", t.Own().carrier);
                      return Refusal{{.usage = kUsageSign}, kSigningCertificateNotSet};
                    }},
        FailureCase{"SigningCertificateNotFound",
                    [](MakingFailures& t) {
                      t.SetSetting(kSignSection, "pse_path", t.Own().carrier);
                      // The folder exists but the file does not, so the message quotes the file
                      // name and the folder separately.
                      t.SetSetting(kSignSection, "sign_cert_file_name", t.InFolder("gone.cer"));
                      return Refusal{{.usage = kUsageSign}, SigningCertificateNotFound("gone.cer", t.Folder())};
                    }},
        FailureCase{"SigningCertificateDirectoryMissing",
                    [](MakingFailures& t) {
                      t.SetSetting(kSignSection, "pse_path", t.Own().carrier);
                      // Here the folder itself is missing, which switches to the "directory not
                      // exist" wording that quotes the missing folder.
                      t.SetSetting(kSignSection, "sign_cert_file_name", t.InFolder("gone/alice.cer"));
                      return Refusal{{.usage = kUsageSign},
                                     SigningCertificateDirectoryMissing("alice.cer", t.InFolder("gone"))};
                    }},
        FailureCase{"DecryptionCertificateNotSet",
                    [](MakingFailures& t) {
                      // The same check for decryption, read from the cipher section of the
                      // settings.
                      t.SetSetting(kCipherSection, "pse_path", t.Own().carrier);
                      return Refusal{{.usage = kUsageDecrypt}, kCipherCertificateNotSet};
                    }},
        FailureCase{"DecryptionCertificateNotFound",
                    [](MakingFailures& t) {
                      // The carrier and certificate come through a record this time, and the
                      // certificate file in the existing folder is absent.
                      return Refusal{{.usage = kUsageDecrypt,
                                      .kind = kFromRecord,
                                      .record = t.Record(kContextParamsTag, {.carrier = t.Own().carrier,
                                                                             .certificate = t.InFolder("gone.cer")})},
                                     CipherCertificateNotFound("gone.cer", t.Folder())};
                    }},
        FailureCase{"EncryptionCertificateNotSet",
                    [](MakingFailures&) { return Refusal{{.usage = kUsageEncrypt}, kCipherCertificateNotSet}; }},
        FailureCase{"EncryptionCertificateDirectoryMissing",
                    [](MakingFailures& t) {
                      // The encryption certificate sits in a folder that was never made;
                      // encryption needs no carrier for this check.
                      t.ConfigureEncryption(t.InFolder("gone/bob.cer"));
                      return Refusal{{.usage = kUsageEncrypt},
                                     CipherCertificateDirectoryMissing("bob.cer", t.InFolder("gone"))};
                    }},
        FailureCase{"EncryptionCertificateExpired",
                    [](MakingFailures& t) {
                      // Issued with Validity{-30, -1}; the provider refuses it with the
                      // expired-certificate text quoted below.
                      const testpki::Credentials expired = testpki::Issue(
                          t.Ca(), t.Folder(), "expired", testpki::KeyKind::kGost512, 9, testpki::Validity{-30, -1});
                      t.ConfigureEncryption(expired.certificate);
                      return Refusal{{.usage = kUsageEncrypt},
                                     "The period of validity for Your digital signature certificate was expired."};
                    }},
        FailureCase{"CheckingWithUnreadableCaFile",
                    [](MakingFailures& t) {
                      // Checking reads the CA file named in the signing section; a file that is
                      // not there cannot be read.
                      t.SetSetting(kSignSection, "CA_cert_file_name", t.InFolder("no-ca.cer"));
                      return Refusal{{.usage = kUsageCheck}, "Error reading the CA certificate"};
                    }},
        FailureCase{"SigningCertificateOfAnotherKey",
                    [](MakingFailures& t) {
                      // A working signing setup for one carrier. Its certificate name is then
                      // overwritten with the other key's certificate, so the carrier opens but no
                      // key in it matches.
                      t.ConfigureSigning(t.Own());
                      t.SetSetting(kSignSection, "sign_cert_file_name", t.Other().certificate);
                      return Refusal{{.usage = kUsageSign}, NotMatchingCarrier(t.Other().certificate, t.Own()), true};
                    }},
        FailureCase{"DecryptionCertificateOfAnotherKey",
                    [](MakingFailures& t) {
                      // The cipher section is set directly, carrier from one key and certificate
                      // from the other, giving the same mismatch text as signing.
                      t.SetSetting(kCipherSection, "pse_path", t.Own().carrier);
                      t.SetSetting(kCipherSection, "cipher_cert_file_name", t.Other().certificate);
                      return Refusal{{.usage = kUsageDecrypt}, NotMatchingCarrier(t.Other().certificate, t.Own()),
                                     true};
                    }},
        FailureCase{"KeyFileOfAnotherCertificate",
                    [](MakingFailures& t) {
                      // The record names this key's carrier and key file but the other key's
                      // certificate, so the message names the key file rather than the carrier.
                      const CarrierKey& own = t.WithKeyFile();
                      return Refusal{{.usage = kUsageDecrypt,
                                      .kind = kFromRecord,
                                      .record = t.Record(kContextParamsTag, {.carrier = own.carrier,
                                                                             .keyFile = own.keyFile,
                                                                             .certificate = t.Other().certificate})},
                                     NotMatchingKeyFile(t.Other().certificate, own.keyFile), true};
                    }},
        FailureCase{"KeyFileUnderAnotherPassword",
                    [](MakingFailures& t) {
                      // The right certificate and key file, but a wrong key password in the
                      // record. The key fails to open and is reported exactly as a mismatch.
                      const CarrierKey& own = t.WithKeyPassword();
                      return Refusal{{.usage = kUsageDecrypt,
                                      .kind = kFromRecord,
                                      .record = t.Record(kContextParamsWithPasswordTag, {.carrier = own.carrier,
                                                                                         .keyFile = own.keyFile,
                                                                                         .certificate = own.certificate,
                                                                                         .keyPassword = "guessed"})},
                                     NotMatchingKeyFile(own.certificate, own.keyFile), true};
                    }},
        FailureCase{"KeyFileUnreadable",
                    [](MakingFailures& t) {
                      const CarrierKey& own = t.WithKeyPassword();
                      // A key file path under the carrier that does not exist. The carrier still
                      // opens first, and the message quotes the path exactly as it was given.
                      const std::string gone = own.carrier + "/keys/gone.key";
                      return Refusal{{.usage = kUsageDecrypt,
                                      .kind = kFromRecord,
                                      .record = t.Record(kContextParamsWithPasswordTag, {.carrier = own.carrier,
                                                                                         .keyFile = gone,
                                                                                         .certificate = own.certificate,
                                                                                         .keyPassword = "key password"})},
                                     "Can't read content for file \"" + gone + "\"", true};
                    }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace contexttest
