/*
 * Checks which language triples CheckLanguage accepts, and that SetLanguage adopts a LanguageInfo
 * record only if it is non-null, tagged with kLanguageInfoTag and of an accepted language. Also
 * checks that GetLanguage writes the current language, tag included, into a record. The fixture
 * puts kDefaultLanguage back after each test, so no test's language reaches the next.
 */
#include <gtest/gtest.h>

#include "winsupport/language.h"

namespace {

using winsupport::CurrentLanguage;
using winsupport::kDefaultLanguage;
using winsupport::Language;

class LanguageTest : public testing::Test {
 protected:
  void TearDown() override { winsupport::SetCurrentLanguage(kDefaultLanguage); }
};

TEST_F(LanguageTest, AcceptsTheModulesOwnLanguagesWithTheCurrentResourceSublanguage) {
  struct Case {
    Language language;
    bool accepted;
  };
  // Of these five triples only English and Russian with sublanguage 1 and resource sublanguage 1
  // pass; changing any one part is refused.
  const Case cases[] = {
      {{0x09, 1, 1}, true},   // English (United States)
      {{0x19, 1, 1}, true},   // Russian
      {{0x19, 1, 2}, false},  // the resource sublanguage cannot change
      {{0x19, 2, 1}, false},  // a sublanguage the module has no texts for
      {{0x07, 1, 1}, false},  // German: not carried
  };
  for (const Case& c : cases) {
    EXPECT_EQ(winsupport::CheckLanguage(c.language.primaryLanguage, c.language.subLanguage,
                                        c.language.resourceSubLanguage),
              c.accepted)
        << c.language.primaryLanguage << "/" << c.language.subLanguage << "/" << c.language.resourceSubLanguage;
  }
}

TEST_F(LanguageTest, SetLanguageAdoptsOnlyAValidRecord) {
  const LanguageInfo russian{kLanguageInfoTag, 0x19, 1, 1};
  const LanguageInfo untagged{0, 0x19, 1, 1};
  const LanguageInfo german{kLanguageInfoTag, 0x07, 1, 1};
  // A null pointer, a missing tag and an unaccepted language each give false and leave the current
  // language at its default.
  EXPECT_FALSE(winsupport::SetLanguage(nullptr));
  EXPECT_FALSE(winsupport::SetLanguage(&untagged));
  EXPECT_FALSE(winsupport::SetLanguage(&german));
  EXPECT_EQ(CurrentLanguage(), kDefaultLanguage);

  EXPECT_TRUE(winsupport::SetLanguage(&russian));
  EXPECT_EQ(CurrentLanguage(), (Language{0x19, 1, 1}));
}

TEST_F(LanguageTest, GetLanguageFillsATaggedRecord) {
  winsupport::SetCurrentLanguage({0x19, 1, 1});
  // The record starts zeroed, so its tag below must come from GetLanguage itself.
  LanguageInfo info{};
  ASSERT_TRUE(winsupport::GetLanguage(&info));
  EXPECT_EQ(info.tag, kLanguageInfoTag);
  EXPECT_EQ(info.primaryLanguage, 0x19);
  EXPECT_EQ(info.subLanguage, 1);
  EXPECT_EQ(info.resourceSubLanguage, 1);
  // With nowhere to write, GetLanguage reports false.
  EXPECT_FALSE(winsupport::GetLanguage(nullptr));
}

}  // namespace
