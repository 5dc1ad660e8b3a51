/*
 * Checks ParseEnumMap, which splits "key=value|..." text, and ChooseLanguageText, which picks a
 * text by language code, against tables of inputs and outputs.
 */
#include <gtest/gtest.h>

#include "decode/trans_description.h"

namespace {

using transrep::decode::ChooseLanguageText;
using transrep::decode::ParseEnumMap;
using Map = std::map<std::string, std::string>;

TEST(EnumMap, ItemsAreSplitTrimmedAndLaterKeysWin) {
  // The cases show the following rules. Empty items and items without '=' are dropped. Only the
  // first '=' splits an item. Tabs are trimmed but spaces stay. An empty key is allowed. A later
  // key replaces an earlier one.
  const std::pair<const char*, Map> cases[] = {
      {"B=Buy|S=Sell", {{"B", "Buy"}, {"S", "Sell"}}},
      {"A=x||B=y|C", {{"A", "x"}, {"B", "y"}}},
      {"A=1|A=2", {{"A", "2"}}},
      {" A = 1 |\tB=2\t", {{"A ", " 1"}, {"B", "2"}}},
      {"K=a=b", {{"K", "a=b"}}},
      {"=empty key|", {{"", "empty key"}}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseEnumMap(text), expected) << text;
}

// Only the exact codes "ru" and "en" choose a text, and the other language's text fills an empty
// one. "EN" or any other code gives empty text.
TEST(LanguageText, OtherLanguageFillsAnEmptyText) {
  EXPECT_EQ(ChooseLanguageText("ru", "ru-text", "en-text"), "ru-text");
  EXPECT_EQ(ChooseLanguageText("ru", "", "en-text"), "en-text");
  EXPECT_EQ(ChooseLanguageText("en", "ru-text", "en-text"), "en-text");
  EXPECT_EQ(ChooseLanguageText("en", "ru-text", ""), "ru-text");
  EXPECT_EQ(ChooseLanguageText("EN", "ru-text", "en-text"), "");
  EXPECT_EQ(ChooseLanguageText("de", "ru-text", "en-text"), "");
}

}  // namespace
