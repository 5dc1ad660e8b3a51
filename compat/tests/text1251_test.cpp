/*
 * Tests the Windows-1251 helpers: conversion to and from UTF-8, replacement of whatever cannot be
 * converted, and case mapping and comparison that cover Cyrillic letters as well as ASCII.
 */
#include <gtest/gtest.h>

#include "compat/text1251.h"

namespace {

// "Ёлка Привет" in both encodings.
constexpr char kUtf8[] = "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
constexpr char kCp1251[] = "\xA8\xEB\xEA\xE0 \xCF\xF0\xE8\xE2\xE5\xF2";

TEST(Text1251, ConvertsBothWays) {
  EXPECT_EQ(compat::Utf8ToCp1251(kUtf8), kCp1251);
  EXPECT_EQ(compat::Cp1251ToUtf8(kCp1251), kUtf8);
}

TEST(Text1251, UnconvertibleCharactersBecomeQuestionMarks) {
  // Each unconvertible character becomes a single question mark, however many bytes it takes up.
  EXPECT_EQ(compat::Utf8ToCp1251("a\xE4\xB8\xADz"), "a?z");  // a CJK character
  EXPECT_EQ(compat::Utf8ToCp1251("a\xFFz"), "a?z");          // not UTF-8 at all
  EXPECT_EQ(compat::Cp1251ToUtf8("a\x98z"), "a?z");          // the unassigned byte
}

TEST(Text1251, CaseMappingCoversCyrillic) {
  EXPECT_EQ(compat::ToUpperCp1251("abc \xEB\xEA\xE0 \xB8 \xB3\xBF"), "ABC \xCB\xCA\xC0 \xA8 \xB2\xAF");
  EXPECT_EQ(compat::ToLowerCp1251("ABC \xCB\xCA\xC0 \xA8"), "abc \xEB\xEA\xE0 \xB8");
  EXPECT_TRUE(compat::EqualsNoCase("\xCF\xF0\xE8\xE2\xE5\xF2", "\xEF\xD0\xC8\xC2\xC5\xD2"));
  EXPECT_TRUE(compat::StartsWithNoCase("-UID5", "-uid"));
  // A text shorter than the prefix never starts with it.
  EXPECT_FALSE(compat::StartsWithNoCase("-ui", "-uid"));
}

}  // namespace
