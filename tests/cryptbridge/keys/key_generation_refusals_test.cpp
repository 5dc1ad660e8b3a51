// What the key generation refuses, and with which message: modes it does not
// know, records it cannot read, callbacks that fail, requests it cannot make.
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "compat/text1251.h"
#include "key_records.h"
#include "key_test.h"

namespace keytest {
namespace {

// The record a case passes, built in the test's folder.
struct RefusalRecords {
  // All records a case may use live in this one object, so the pointers set between them stay
  // valid while it lives: keyGen.request points to named or listed, and listed.nameAttributes
  // points into attributes. Copying the object would leave those pointers aimed at the old one.
  KeyGenParams keyGen;
  CertRequestParams named;
  CertRequestParamsWithAttributes listed;
  std::vector<CertificateNameAttribute> attributes;
};

struct RefusalCase {
  const char* name;
  std::int32_t generationFlags;
  std::int32_t initKind;
  // Fills the records for the carrier and request file; returns the record to pass.
  std::function<const void*(RefusalRecords&, const std::string& carrier, const std::string& requestFile)> record;
  // The exact text expected in err_.
  const char* message;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// The base record: a named request with new keys written to requestFile, and a carrier with the
// password "secret". It returns a pointer into r, so r must outlive the call.
const void* NamedRequestRecord(RefusalRecords& r, const std::string& carrier, const std::string& requestFile) {
  r.named = NamedRequest(kRequestWithNewKeys, requestFile);
  r.keyGen = KeyGenRecord(kKeyGenParamsWithPasswordTag, carrier, "secret");
  AskForRequest(r.keyGen, &r.named);
  return &r.keyGen;
}

// The named request record changed by edit.
template <typename Edit>
auto WithNamedRequest(Edit edit) {
  // Builds the base record first and then applies edit, so each case differs from the base record
  // by that edit alone.
  return [edit](RefusalRecords& r, const std::string& carrier, const std::string& requestFile) {
    const void* record = NamedRequestRecord(r, carrier, requestFile);
    edit(r);
    return record;
  };
}

class KeyGenerationRefusalTest : public KeyTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(KeyGenerationRefusalTest, RefusedWithItsMessage) {
  Start();
  // Value-initialized, so any field a case leaves untouched is zero.
  RefusalRecords records{};
  const void* record = GetParam().record(records, dir_.File("carrier"), dir_.File("user.req"));
  EXPECT_EQ(Generate(record, GetParam().generationFlags, GetParam().initKind), kKeyGenFailed);
  EXPECT_EQ(err_.str(), GetParam().message);
  // A refusal writes no request file and shows no dialog.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("user.req")));
  EXPECT_THAT(ShownTexts(), testing::IsEmpty());
}

// Where the record or its request record cannot be read, the message names a mode: the tag found,
// or 0 where the pointer is null. The last argument names each test after its case, and gtest
// needs those names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyGenerationRefusalTest,
    testing::Values(
        RefusalCase{"UnknownGenerationFlags", 8, kKeyGenFromRecord, NamedRequestRecord,
                    "Crypto key generation mode '8' not supported"},
        RefusalCase{"InitializationKindOfTheKeyButton", 0, 0, NamedRequestRecord,
                    "Parameters request mode '0' for crypto key generation not supported"},
        RefusalCase{"NoRecord", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    [](RefusalRecords&, const std::string&, const std::string&) -> const void* { return nullptr; },
                    "Crypto key generation mode '0' not supported"},
        RefusalCase{"RecordOfAnotherTag", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) { r.keyGen.tag = 3032010; }),
                    "Crypto key generation mode '3032010' not supported"},
        RefusalCase{"RequestRecordOfAnotherTag", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) { r.named.tag = 4032008; }),
                    "Crypto key generation mode '4032008' not supported"},
        RefusalCase{"RequestAskedWithoutRecord", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) { r.keyGen.request = nullptr; }),
                    "Crypto key generation mode '0' not supported"},
        RefusalCase{"AttributeListWithoutAttributes", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) {
                      // An attribute-list record whose pointer is null while its count says two;
                      // the library refuses it with the mode message.
                      r.listed = ListedRequest(kCertRequestParamsAttributesTag, kRequestWithNewKeys, "x", {});
                      r.listed.nameAttributes = nullptr;
                      r.listed.nameAttributeCount = 2;
                      r.keyGen.request = &r.listed;
                    }),
                    "Crypto key generation mode '28082018' not supported"},
        RefusalCase{"BlankCarrierPath", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) { SetText(r.keyGen.psePath, "  "); }),
                    "Key carrier PSE path undefined"},
        RefusalCase{"UnknownKeyAlgorithm", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) { SetText(r.keyGen.algorithm, "GOST3410-2012-1024"); }),
                    "Wrong algorithm of the keys to generate"},
        RefusalCase{"RequestToMemory", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) { r.keyGen.flags = kKeyGenMakeRequest; }),
                    "Cerificate request file transmission through memory block not supported"},
        RefusalCase{"NoRequestFile", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) { SetText(r.named.requestFile, ""); }),
                    "File name for user certificate request not set"},
        RefusalCase{"NoCommonName", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) { SetText(r.named.commonName, " "); }),
                    "User first name or second name or last name not set"},
        RefusalCase{"NoMailAddress", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) { SetText(r.named.emailAddress, ""); }),
                    "User E-Mail address not set"},
        RefusalCase{"CountryOfThreeLetters", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) {
                      r.attributes = {Attribute("2.5.4.3", "Anna Smirnova"), Attribute("2.5.4.6", "RUS")};
                      // Reuses the request file that NamedRequestRecord already set, so only the
                      // name format is wrong.
                      r.listed = ListedRequest(kCertRequestParamsAttributesTag, kRequestWithNewKeys,
                                               r.named.requestFile, r.attributes);
                      r.keyGen.request = &r.listed;
                    }),
                    "Format error in the distinguished name, OID:2.5.4.6"},
        RefusalCase{"AttributeOfNoOid", kKeyGenConfirmPassword, kKeyGenFromRecord,
                    WithNamedRequest([](RefusalRecords& r) {
                      // The OID text is not dotted digits; the message repeats it as given.
                      r.attributes = {Attribute("commonName?", "Anna Smirnova")};
                      // The same failure through the usages variant of the listed record.
                      r.listed = ListedRequest(kCertRequestParamsUsagesTag, kRequestWithNewKeys, r.named.requestFile,
                                               r.attributes);
                      r.keyGen.request = &r.listed;
                    }),
                    "Format error in the distinguished name, OID:commonName?"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

using KeyGenerationCallbackTest = KeyTest;
using KeyGenerationLanguageTest = KeyTest;

// The callback of initialization kind 5 says whether the record is ready.
std::int32_t RefusingCallback(CpdProviderHandle, void*, void*, std::int32_t, void**, std::int32_t*, char* err,
                              std::int32_t errLen) {
  // The text is cut to errLen and becomes the call's error; returning 0 reports the record as not
  // ready.
  std::snprintf(err, static_cast<std::size_t>(errLen), "the user closed the key form");
  return 0;
}

std::int32_t ReadyCallback(CpdProviderHandle, void* argument, void*, std::int32_t, void**, std::int32_t*, char*,
                           std::int32_t) {
  // Counts its calls through argument and returns the new count, so the first call returns 1 and
  // every return is nonzero.
  return *static_cast<int*>(argument) += 1;
}

TEST_F(KeyGenerationCallbackTest, CallbackThatRefusesEndsTheCallWithItsOwnText) {
  Start();
  const KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, dir_.File("carrier"), "secret");
  // The callback is passed as a plain pointer; the call fails with the callback's own text and
  // makes no carrier.
  EXPECT_EQ(Generate(&record, kKeyGenConfirmPassword, kKeyGenFromCallback, kEnglish,
                     reinterpret_cast<void*>(&RefusingCallback)),
            kKeyGenFailed);
  EXPECT_EQ(err_.str(), "the user closed the key form");
  EXPECT_FALSE(std::filesystem::exists(dir_.File("carrier")));
}

TEST_F(KeyGenerationCallbackTest, CallbackIsAskedOnceAndTheRecordReadAfterIt) {
  Start();
  int calls = 0;
  KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, dir_.File("carrier"), "secret");
  EXPECT_EQ(Generate(&record, kKeyGenConfirmPassword, kKeyGenFromCallback, kEnglish,
                     reinterpret_cast<void*>(&ReadyCallback), &calls),
            kKeyGenDone)
      << err_.str();
  // The callback is asked once; then the record is read and the key made.
  EXPECT_EQ(calls, 1);

  // A request tag on a key record. The callback still runs, as the count of two shows, and the
  // record is refused only afterwards.
  record.tag = kCertRequestParamsTag;
  EXPECT_EQ(Generate(&record, kKeyGenConfirmPassword, kKeyGenFromCallback, kEnglish,
                     reinterpret_cast<void*>(&ReadyCallback), &calls),
            kKeyGenFailed);
  EXPECT_EQ(err_.str(), "Wrong output params in callback function was set");
  EXPECT_EQ(calls, 2);
}

TEST_F(KeyGenerationCallbackTest, CallbackThatIsNoCodeIsNeverCalled) {
  Start();
  // A data buffer, not a function, passed where the callback address goes; the library refuses it
  // without calling it.
  static const unsigned char notCode[16] = {0xC3};
  const KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, dir_.File("carrier"), "secret");
  EXPECT_EQ(Generate(&record, kKeyGenConfirmPassword, kKeyGenFromCallback, kEnglish,
                     const_cast<unsigned char*>(notCode)),
            kKeyGenFailed);
  EXPECT_EQ(err_.str(), "Wrong callback function address was set");
}

TEST_F(KeyGenerationLanguageTest, MessagesAreInTheLanguageOfTheCall) {
  Start();
  // An empty carrier path with Russian messages; err_ holds Windows-1251 text, which is converted
  // for the comparison.
  const KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, "", "secret");
  EXPECT_EQ(Generate(&record, kKeyGenConfirmPassword, kKeyGenFromRecord, kRussian), kKeyGenFailed);
  EXPECT_EQ(compat::Cp1251ToUtf8(err_.str()), "Не указан путь к корневому каталогу ключевого носителя СКЗИ");
  // An unknown mode is reported in the same language.
  EXPECT_EQ(Generate(&record, 16, kKeyGenFromRecord, kRussian), kKeyGenFailed);
  EXPECT_EQ(compat::Cp1251ToUtf8(err_.str()), "Режим генерации ключа '16' не поддерживается");
}

}  // namespace
}  // namespace keytest
